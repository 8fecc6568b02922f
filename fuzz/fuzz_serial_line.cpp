// The whole program behind the serial line: a link brought to a chosen state
// through the real operations, on the ELM323 or the ELM327 road or in the
// middle of the speed search, then arbitrary bytes in arbitrary wake-ups,
// interleaved with clicks, timer ticks, the search's alarm and clock steps,
// and the line's reading thread running ahead of the window's (it reads and
// may write the repeat before the window has handled what came before).
//
// Input: one byte choosing the starting state, then records. A record byte
// below 0x80 delivers the next (b & 0x3F) + 1 bytes as one wake-up, with a
// line error when b & 0x40; from 0x80 it is an action, some with a parameter.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "adapter/elm323/ClassifiedAnswer.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"
#include "adapter/elm327/Elm327Answer.h"
#include "core/Obd2Vantrel.h"
#include "link/AnswerBuffer.h"

namespace {

constexpr std::string_view kResetAnswer = "atz\r\rELM323 v2.0\r\r>";
constexpr std::string_view kEchoOffAnswer = "ate0\rOK\r\r>";
constexpr std::string_view kBusErrorAnswer = "BUS INIT: ...ERROR\r\r>";
constexpr std::string_view kFastInitAnswer = "atfi\rOK\r\r>";
constexpr std::string_view kBusOkAnswer = "BUS INIT: ...OK\r41 1C 06\r\r>";
constexpr std::string_view kSpeedAnswer = "41 0C 1A F8\r\r>";
// An ELM327 clone found at 9600 baud, from its banner to a proved link.
constexpr std::array<std::string_view, 14> kElm327Answers = {"atz\r\rELM327 v1.5\r\r>",
                                                             "ate0\rOK\r\r>",
                                                             "OK\r\r>",
                                                             "OK\r\r>",
                                                             "?\r\r>",
                                                             "OK\r\r>",
                                                             "OK\r\r>",
                                                             "SEARCHING...\r41 1C 06\r\r>",
                                                             "AUTO, ISO 15765-4 (CAN 11/500)\r\r>",
                                                             "41 0C 1A F8\r\r>",
                                                             "41 0C 1A F8\r\r>",
                                                             "41 00 08 1A 80 11\r\r>",
                                                             "41 20 00 00 20 01\r\r>",
                                                             "41 40 00 00 00 00\r\r>"};

void Check(bool ok) {
  if (!ok) std::abort();
}

// The port as the platform's behaves: opening an open port does nothing and
// writing to a closed one fails. A byte written while the interface must not
// be interrupted (an ELM327 polling request in flight) is a fault. So is one
// written, on the ELM327 road, while the last request written is owed its
// prompt: one request in flight as the line sees it, until a prompt, an
// answer taken without one, or a deadline and its grace with nothing received.
class LinePort : public FakeSerialPort {
 public:
  std::function<bool()> mustNotInterrupt;
  std::function<bool()> oneInFlight;  // the road that keeps one request in flight
  bool owed = false;                  // the last request written awaits its prompt
  int silentDeadlines = 0;            // deadlines passed since, nothing received
  int line = 0;                       // a new one at each open, speed and close

  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override {
    if (open) return;
    Settle();
    ++line;
    FakeSerialPort::Open(portName, settings);
  }
  void SetBaudRate(int rate) override {
    Settle();  // a new line: nothing of the old one is owed
    ++line;
    FakeSerialPort::SetBaudRate(rate);
  }
  void Close() override {
    Settle();
    ++line;
    FakeSerialPort::Close();
  }
  void WriteStr(std::string_view text) override {
    if (!open) throw PortError("WriteFile function failed : port not open");
    Check(!mustNotInterrupt || !mustNotInterrupt());
    Check(!oneInFlight || !oneInFlight() || !owed || silentDeadlines >= 2);
    if (failWrite) return FakeSerialPort::WriteStr(text);  // throws
    // Owed before the line may answer it (a wake-up read at the write).
    owed = true;
    silentDeadlines = 0;
    FakeSerialPort::WriteStr(text);
  }
  void Settle() {
    owed = false;
    silentDeadlines = 0;
  }
  // The window's thread asks for what the line has read (at a deadline).
  void DeliverWaiting() override {
    if (handHeld) handHeld();
  }
  std::function<void()> handHeld;
};

// The ELM323 dialogue's numbered state; idle on another family's road.
int Elm323State(const Obd2Vantrel& logic) {
  const auto* elm323 = dynamic_cast<const Elm323Dialogue*>(&logic.family());
  return elm323 != nullptr ? elm323->TracedState(logic.phase()) : int{stIdle};
}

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

struct Program;
void ReadAhead(Program& p, std::string_view bytes);
void HandHeld(Program& p);

// The program over fakes, the window's buttons as it opens.
struct Program {
  Program() {
    logic.SelectPort("ttyUSB0");
    // On the ELM327 road no byte goes out before the last request's prompt.
    port.mustNotInterrupt = [this] {
      return logic.familyName() == "ELM327" && logic.acquisition().PollRequestPending();
    };
    port.oneInFlight = [this] { return logic.familyName() == "ELM327"; };
    port.handHeld = [this] { HandHeld(*this); };
    port.onWrite = [this](std::string_view) {
      if (atNextWrite && port.open) ReadAhead(*this, *std::exchange(atNextWrite, std::nullopt));
    };
  }

  LinePort port;
  FakeSessionLog log;
  FakeSessionView view;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  FakeClock clock;
  FakeAlarm alarm;
  FakeAlarm watchdog;
  Obd2Vantrel logic{
      Obd2VantrelEnvironment{port, log, view, frame, canvas, clock, ',', {}, &alarm, &watchdog}};
  int verifiedSamples = 0;
  std::size_t verifiedLines = 0;
  // The reading thread running ahead of the window's: wake-ups it has read
  // (and may have written the line's repeat on) that the window handles
  // after the next action.
  struct HeldRead {
    std::string bytes;
    PromptRead read;
    int line;  // the line they were read on: the reads of another are dropped
  };
  bool readAhead = false;
  std::deque<HeldRead> held;
  std::optional<std::string> atNextWrite;  // a wake-up that comes the moment the window writes
};

// The event guard's part: a failed write ends the handler, the program goes on.
template <typename Handler>
void Guarded(Handler handler) {
  try {
    handler();
  } catch (const PortError&) {
  }
}

// The window's buttons, each enabled as the window enables it from what the
// logic shows.
enum class Control { kConnect, kDisconnect, kManual, kObserve, kStart, kStop, kSelect, kExport };

bool Enabled(const Program& p, Control control) {
  const FakeSessionView& v = p.view;
  switch (control) {
    case Control::kConnect: return !v.forced && v.phase == LinkPhase::kIdle;
    case Control::kDisconnect: return v.phase != LinkPhase::kIdle;
    case Control::kManual: return v.Connected();
    case Control::kObserve:
    case Control::kStart:
    case Control::kStop: return v.Proved();
    case Control::kSelect: return v.selectionAllowed;
    case Control::kExport: return v.exportAllowed;
  }
  return false;
}

template <typename Handler>
void Click(Program& p, Control control, Handler handler) {
  if (Enabled(p, control)) Guarded(handler);
}

// The reading thread takes a wake-up, and writes the line's repeat where the
// reflex says so, before the window's thread has handled the ones before.
void ReadAhead(Program& p, std::string_view bytes) {
  if (bytes.find('>') != std::string_view::npos) p.port.Settle();
  const PromptRead read = p.port.ReadOnLine(bytes);
  if (!read.requestSent.empty()) p.port.owed = true;  // the reflex's repeat
  p.held.push_back({std::string(bytes), read, p.port.line});
}

// The window's thread handles what the line read ahead, in order; what was
// read before the port closed went with it.
void HandHeld(Program& p) {
  while (!p.held.empty()) {
    const Program::HeldRead h = std::move(p.held.front());
    p.held.pop_front();
    if (!p.port.open || h.line != p.port.line) continue;
    Guarded([&] { p.port.Deliver(h.bytes, h.read); });
  }
}

// One wake-up of an open port. The answer it completes is traced first, and
// the bytes after its prompt go with it; an answer cut at the bound is
// traced as it was kept, after the one line that says so.
void Deliver(Program& p, std::string_view bytes, bool lineError) {
  if (!p.port.open || bytes.empty()) return;
  // The line reads ahead the answer to a request written; a prompt that no
  // request awaits is handled at once, as before.
  const bool prompt = bytes.find('>') != std::string_view::npos;
  if (p.readAhead && (!prompt || p.port.owed)) return ReadAhead(p, bytes);
  HandHeld(p);  // what the line read first is handled first
  if (!p.port.open) return;
  const std::string whole = p.logic.session().rxBuffer() + std::string(bytes);
  // A line error is told in one line at most (none for the speed search's
  // second at one speed), before the bytes of its wake-up.
  const std::size_t before = p.log.lines.size();
  if (lineError) Guarded([&] { p.port.events->LineError(); });
  Check(p.log.lines.size() <= before + 1);
  std::size_t trace = p.log.lines.size();
  if (prompt) p.port.Settle();
  const PromptRead read = p.port.ReadOnLine(bytes);
  if (!read.requestSent.empty()) p.port.owed = true;  // the reflex's repeat
  Guarded([&] { p.port.Deliver(bytes, read); });
  if (!prompt) return;
  Check(p.logic.session().rxBuffer().empty());
  Check(p.log.lines.size() > trace);
  if (p.log.lines[trace].starts_with("Réponse de plus de ")) ++trace;
  Check(p.log.lines.size() > trace);
  const std::string& traced = p.log.lines[trace];
  const auto tracedAs = [&](const std::string& answer) {
    return traced.starts_with(ClassifyAnswer(answer).lowerFiltered + " : ") ||
           traced.starts_with(Elm327Answer::Trace(answer) + " : ");
  };
  Check(tracedAs(whole) || tracedAs(whole.substr(0, AnswerBuffer::kLimit)));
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

// With 0x80 the choice takes the ELM327 road: 0x10 stops in the speed search,
// else the link is proved and, from a low nibble of 8, observed (0x20: captured).
void StartElm327(Program& p, std::uint8_t choice) {
  p.logic.Connect();
  if (choice & 0x10) {
    p.logic.AlarmRang();
    return;
  }
  for (std::string_view answer : kElm327Answers) Deliver(p, answer, false);
  Check(p.logic.phase() == LinkPhase::kReady);
  if ((choice & 0x0F) < 8) return;
  Guarded([&] { (choice & 0x20) ? p.logic.StartCapture() : p.logic.Observe(); });
}

// Brings the link to the state the choice names: its low four bits modulo 10; 0x10
// reaches stReady through the hidden control, 0x20 captures rather than only
// observes, 0x40 makes the bus initialisation fall back to fast initiation.
void Start(Program& p, std::uint8_t choice) {
  if (choice & 0x80) return StartElm327(p, choice);
  const int target = (choice & 0x0F) % 10;
  if (target >= stReady && (choice & 0x10)) {
    p.logic.ForceReady();
  } else if (target >= stResetSent) {
    p.logic.Connect();
    for (std::string_view answer : AnswersTo(std::min(target, int{stReady}), choice & 0x40)) {
      Deliver(p, answer, false);
    }
  }
  if (target == stObserving && (choice & 0x20)) Guarded([&] { p.logic.StartCapture(); });
  if (target == stObserving && !(choice & 0x20)) Guarded([&] { p.logic.Observe(); });
  if (target == stManualCommand) Guarded([&] { p.logic.SendManualCommand("0100"); });
  Check(Elm323State(p.logic) == target);
}

// A few simulated speed answers as the hidden test control hands them over,
// or with 0xFF more than the store holds.
void SimulatedAnswers(Program& p, std::uint8_t count) {
  const int clicks = count == 0xFF ? SampleStore::kCapacity + 16 : count % 16 + 1;
  for (int i = 0; i < clicks; ++i) {
    HandHeld(p);  // each click comes after what the line read before it
    char text[16];
    std::snprintf(text, sizeof text, "410C%04X",
                  static_cast<unsigned>(800 + 100 * i) * 4u & 0xFFFFu);
    p.port.Settle();  // an answer, though not from the line
    Guarded([&] { p.logic.HandleAnswer(text); });
  }
}

// The request's deadline: bytes received without a prompt are an answer
// taken as it stands; with nothing received the request's prompt may still
// come, and nothing is written before it or the grace's end.
void RingWatchdog(Program& p) {
  constexpr std::string_view kBlank("\0\r\n ", 4);
  // The program takes in what the line read ahead before it judges.
  std::string received = p.logic.session().rxBuffer();
  for (const Program::HeldRead& h : p.held) {
    if (h.line == p.port.line) received += h.bytes;
  }
  if (received.find_first_not_of(kBlank) != std::string::npos) {
    p.port.Settle();
  } else {
    ++p.port.silentDeadlines;
  }
  Guarded([&] { p.logic.WatchdogRang(); });
}

// The buttons that take no text, as actions 0 to 5.
struct ButtonAction {
  Control control;
  void (Obd2Vantrel::*click)();
};
constexpr std::array<ButtonAction, 6> kButtonActions = {{
    {Control::kObserve, &Obd2Vantrel::Observe},
    {Control::kStart, &Obd2Vantrel::StartCapture},
    {Control::kStop, &Obd2Vantrel::StopCapture},
    {Control::kDisconnect, &Obd2Vantrel::Disconnect},
    {Control::kConnect, &Obd2Vantrel::Connect},
    {Control::kSelect, &Obd2Vantrel::ArmSelection},
}};
constexpr int kActions = 21;

// The other actions: text commands, the timer, clock steps, mouse positions
// over the chart image, the hidden controls, the two waits, failing writes
// and the reading thread running ahead of the window's.
void OtherAction(Program& p, int action, Input& in) {
  Obd2Vantrel& logic = p.logic;
  switch (action) {
    case 6: {
      const std::string command(in.Bytes(in.Byte() % 16));
      return Click(p, Control::kManual, [&] { logic.SendManualCommand(command); });
    }
    case 7: return Click(p, Control::kExport, [&] { logic.Export("/dev/null"); });
    case 8:
      if (p.view.ticking) logic.Tick();
      return;
    case 9: return p.clock.Advance(in.Byte() * 0.004);
    case 10: return p.clock.Advance(in.Byte() * 15.0);
    case 11: return logic.ChartMouseDown(in.Short());
    case 12: return logic.ChartMouseMove(in.Short());
    case 13: return logic.ChartMouseUp(in.Short());
    case 14: return SimulatedAnswers(p, in.Byte());
    case 15:
      // The hidden control takes the link as proved whatever is in flight.
      if (logic.familyName() != "ELM327") logic.ForceReady();
      return;
    case 16:
      if (p.alarm.running) {
        p.alarm.running = false;
        Guarded([&] { logic.AlarmRang(); });
      }
      return;
    case 17:
      if (p.watchdog.running) {
        p.watchdog.running = false;
        RingWatchdog(p);
      }
      return;
    case 19:
      // From now on (or no longer), the reading thread runs ahead of the window's.
      p.readAhead = !p.readAhead;
      return;
    case 20:
      // The next wake-up comes the moment the window writes, before it has
      // handled the answer that write followed (a fast ECU).
      p.atNextWrite = std::string(in.Bytes(in.Byte() % 64 + 1u));
      return;
    default: p.port.failWrite = !p.port.failWrite;
  }
}

void Act(Program& p, int action, Input& in) {
  if (action >= static_cast<int>(kButtonActions.size())) return OtherAction(p, action, in);
  const ButtonAction& a = kButtonActions[static_cast<std::size_t>(action)];
  Click(p, a.control, [&] { (p.logic.*a.click)(); });
}

void CheckSample(const TRpmSample& s) {
  Check(s.Time >= 0.0f && s.Time < 3600.0f);
  Check(s.Rpm >= 0.0f && s.Rpm <= 16383.0f);
  Check(s.Rpm == static_cast<float>(static_cast<int>(s.Rpm)));
}

// Checks what is new since the last call: records stored and log lines.
void CheckInvariants(Program& p) {
  Check(Elm323State(p.logic) >= stIdle && Elm323State(p.logic) <= stManualCommand);
  Check(p.logic.phase() != LinkPhase::kIdle || !p.alarm.running);
  const SampleStore& store = p.logic.store();
  Check(store.sampleCount >= 0 && store.sampleCount <= SampleStore::kCapacity);
  if (store.sampleCount < p.verifiedSamples) p.verifiedSamples = 0;  // a new capture
  for (; p.verifiedSamples < store.sampleCount; ++p.verifiedSamples) {
    CheckSample(store.samples[static_cast<std::size_t>(p.verifiedSamples)]);
  }
  for (; p.verifiedLines < p.log.lines.size(); ++p.verifiedLines) {
    Check(!p.log.lines[p.verifiedLines].empty());
  }
  Check(p.view.rpm <= p.view.fullScaleRpm);
  Check(p.view.figures.throughputPercent >= 0 && p.view.figures.throughputPercent <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Program p;
  Start(p, in.Byte());
  CheckInvariants(p);
  while (!in.empty()) {
    const std::uint8_t op = in.Byte();
    const bool read = op < 0x80;
    if (read) {
      Deliver(p, in.Bytes((op & 0x3F) + 1u), op & 0x40);
    } else {
      Act(p, (op & 0x7F) % kActions, in);
    }
    if (!read || !p.readAhead) HandHeld(p);
    CheckInvariants(p);
  }
  HandHeld(p);
  CheckInvariants(p);
  return 0;
}
