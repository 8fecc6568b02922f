// The whole program behind the serial line: a link brought to a chosen state
// through the real operations, then arbitrary bytes in arbitrary wake-ups,
// interleaved with clicks, timer ticks and clock steps.
//
// Input: one byte choosing the starting state, then records. A record byte
// below 0x80 delivers the next (b & 0x3F) + 1 bytes as one wake-up, with a
// line error when b & 0x40; from 0x80 it is an action, some with a parameter.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Fakes.h"
#include "common/LinkState.h"
#include "core/Obd2Vantrel.h"
#include "link/ClassifiedAnswer.h"

namespace {

constexpr std::string_view kResetAnswer = "atz\r\rELM323 v2.0\r\r>";
constexpr std::string_view kEchoOffAnswer = "ate0\rOK\r\r>";
constexpr std::string_view kBusErrorAnswer = "BUS INIT: ...ERROR\r\r>";
constexpr std::string_view kFastInitAnswer = "atfi\rOK\r\r>";
constexpr std::string_view kBusOkAnswer = "BUS INIT: ...OK\r41 1C 06\r\r>";
constexpr std::string_view kSpeedAnswer = "41 0C 1A F8\r\r>";

void Check(bool ok) {
  if (!ok) std::abort();
}

// The port as the platform's behaves: opening an open port does nothing and
// writing to a closed one fails.
class LinePort : public FakeSerialPort {
 public:
  void Open(const std::string& portName) override {
    if (!open) FakeSerialPort::Open(portName);
  }
  void WriteStr(std::string_view text) override {
    if (!open) throw PortError("WriteFile function failed : port not open");
    FakeSerialPort::WriteStr(text);
  }
};

// Reads the input front to back; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  int Short() {
    const std::uint8_t low = Byte();
    return static_cast<std::int16_t>(low | Byte() << 8);
  }
  std::string_view Bytes(std::size_t n) {
    const std::string_view bytes = rest_.substr(0, n);
    rest_.remove_prefix(bytes.size());
    return bytes;
  }

 private:
  std::string_view rest_;
};

// The program over fakes, the window's buttons as it opens.
struct Program {
  Program() {
    controls.enabled[Button::btConn] = true;
    logic.SelectPort("ttyUSB0");
  }

  LinePort port;
  FakeSessionLog log;
  FakeWindowControls controls;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  FakeClock clock;
  Obd2Vantrel logic{Obd2VantrelEnvironment{port, log, controls, frame, canvas, clock, ',', {}}};
  int verifiedSamples = 0;
  std::size_t verifiedLines = 0;
};

// The event guard's part: a failed write ends the handler, the program goes on.
template <typename Handler>
void Guarded(Handler handler) {
  try {
    handler();
  } catch (const PortError&) {
  }
}

template <typename Handler>
void Click(Program& p, Button button, Handler handler) {
  if (p.controls.IsEnabled(button)) Guarded(handler);
}

// One wake-up of an open port. The answer it completes is traced first, and
// the bytes after its prompt go with it.
void Deliver(Program& p, std::string_view bytes, bool lineError) {
  if (!p.port.open) return;
  const std::string answer = p.logic.session().rxBuffer() + std::string(bytes);
  const std::size_t trace = p.log.lines.size() + (lineError ? 1 : 0);
  Guarded([&] { p.port.Receive(bytes, lineError); });
  if (bytes.find('>') == std::string_view::npos) return;
  Check(p.logic.session().rxBuffer().empty());
  Check(p.log.lines.size() > trace);
  Check(p.log.lines[trace].starts_with(ClassifyAnswer(answer).lowerFiltered + " : "));
}

// The interface's answers that take a fresh connection to a state up to stReady.
std::vector<std::string_view> AnswersTo(int state, bool fastInit) {
  std::vector<std::string_view> answers;
  const bool busFailsOnce = state == stFastInitSent || state == stFastBusInitSent ||
                            (state >= stSpeedCheckSent && fastInit);
  if (state >= stEchoOffSent) answers.push_back(kResetAnswer);
  if (state >= stBusInitSent) answers.push_back(kEchoOffAnswer);
  if (busFailsOnce) answers.push_back(kBusErrorAnswer);
  if (busFailsOnce && state != stFastInitSent) answers.push_back(kFastInitAnswer);
  if (state >= stSpeedCheckSent) answers.push_back(kBusOkAnswer);
  if (state >= stReady) answers.push_back(kSpeedAnswer);
  return answers;
}

// Brings the link to the state the choice names: its low four bits modulo 10; 0x10
// reaches stReady through the hidden control, 0x20 captures rather than only
// observes, 0x40 makes the bus initialisation fall back to fast initiation.
void Start(Program& p, std::uint8_t choice) {
  const int target = (choice & 0x0F) % 10;
  if (target >= stReady && (choice & 0x10)) {
    p.logic.Button5Click();
  } else if (target >= stResetSent) {
    p.logic.btConnClick();
    for (std::string_view answer : AnswersTo(std::min(target, int{stReady}), choice & 0x40)) {
      Deliver(p, answer, false);
    }
  }
  if (target == stObserving && (choice & 0x20)) Guarded([&] { p.logic.btDemAcqClick(); });
  if (target == stObserving && !(choice & 0x20)) Guarded([&] { p.logic.btObsClick(); });
  if (target == stManualCommand) Guarded([&] { p.logic.btMCmdClick("0100"); });
  Check(p.logic.linkState() == target);
}

// A few simulated speed answers, or with 0xFF more than the store holds.
void SimulatedAnswers(Program& p, std::uint8_t count) {
  const int clicks = count == 0xFF ? SampleStore::kCapacity + 16 : count % 16 + 1;
  for (int i = 0; i < clicks; ++i) Guarded([&] { p.logic.Button10Click(); });
}

// The buttons that take no text, as actions 0 to 5.
struct ButtonAction {
  Button button;
  void (Obd2Vantrel::*click)();
};
constexpr std::array<ButtonAction, 6> kButtonActions = {{
    {Button::btObs, &Obd2Vantrel::btObsClick},
    {Button::btDemAcq, &Obd2Vantrel::btDemAcqClick},
    {Button::btStopAcq, &Obd2Vantrel::btStopAcqClick},
    {Button::btDisco, &Obd2Vantrel::btDiscoClick},
    {Button::btConn, &Obd2Vantrel::btConnClick},
    {Button::btSelec, &Obd2Vantrel::btSelecClick},
}};
constexpr int kActions = 17;

// The other actions: text commands, the timer, clock steps, mouse positions
// over the chart image, the hidden controls and failing writes.
void OtherAction(Program& p, int action, Input& in) {
  Obd2Vantrel& logic = p.logic;
  switch (action) {
    case 6: {
      const std::string command(in.Bytes(in.Byte() % 16));
      return Click(p, Button::btMCmd, [&] { logic.btMCmdClick(command); });
    }
    case 7:
      return Click(p, Button::btExp, [&] { logic.btExpClick("/dev/null"); });
    case 8:
      if (p.controls.timerRunning) logic.Timer1Timer();
      return;
    case 9:
      return p.clock.Advance(in.Byte() * 0.004);
    case 10:
      return p.clock.Advance(in.Byte() * 15.0);
    case 11:
      return logic.img1MouseDown(in.Short());
    case 12:
      return logic.img1MouseMove(in.Short());
    case 13:
      return logic.img1MouseUp(in.Short());
    case 14:
      return SimulatedAnswers(p, in.Byte());
    case 15:
      return logic.Button5Click();
    default:
      p.port.failWrite = !p.port.failWrite;
  }
}

void Act(Program& p, int action, Input& in) {
  if (action >= static_cast<int>(kButtonActions.size())) return OtherAction(p, action, in);
  const ButtonAction& a = kButtonActions[static_cast<std::size_t>(action)];
  Click(p, a.button, [&] { (p.logic.*a.click)(); });
}

void CheckSample(const TRpmSample& s) {
  Check(s.Time >= 0.0f && s.Time < 3600.0f);
  Check(s.Rpm >= 0.0f && s.Rpm <= 16383.0f);
  Check(s.Rpm == static_cast<float>(static_cast<int>(s.Rpm)));
}

// Checks what is new since the last call: records stored and log lines.
void CheckInvariants(Program& p) {
  Check(p.logic.linkState() >= stIdle && p.logic.linkState() <= stManualCommand);
  const SampleStore& store = p.logic.store();
  Check(store.sampleCount >= 0 && store.sampleCount <= SampleStore::kCapacity);
  if (store.sampleCount < p.verifiedSamples) p.verifiedSamples = 0;  // a new capture
  for (; p.verifiedSamples < store.sampleCount; ++p.verifiedSamples) {
    CheckSample(store.samples[static_cast<std::size_t>(p.verifiedSamples)]);
  }
  for (; p.verifiedLines < p.log.lines.size(); ++p.verifiedLines) {
    Check(!p.log.lines[p.verifiedLines].empty());
  }
  Check(p.controls.gaugePosition >= 0 && p.controls.gaugePosition <= p.controls.gaugeMax);
  Check(p.controls.throughput >= 0 && p.controls.throughput <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Program p;
  Start(p, in.Byte());
  CheckInvariants(p);
  while (!in.empty()) {
    const std::uint8_t op = in.Byte();
    if (op < 0x80) {
      Deliver(p, in.Bytes((op & 0x3F) + 1u), op & 0x40);
    } else {
      Act(p, (op & 0x7F) % kActions, in);
    }
    CheckInvariants(p);
  }
  return 0;
}
