#include "sim/elm323/Elm323Model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <utility>

#include "sim/HexBytes.h"
#include "sim/scripts/ScriptedRun.h"

namespace {

constexpr std::size_t kMaxCommandChars = 32;
constexpr std::string_view kOk = "OK";
constexpr std::string_view kUnknown = "?";
constexpr std::array<std::uint8_t, 3> kIso9141Header = {0x48, 0x6B, 0x10};
constexpr std::array<std::uint8_t, 2> kIso9141Request = {0x68, 0x6A};  // functional OBD request
// ISO 14230 answer header: format byte (physical addressing, length in the
// low six bits), target (the tester), source (the engine ECU).
constexpr std::uint8_t kKwpFormat = 0x80;
constexpr std::uint8_t kKwpTester = 0xF1;
constexpr std::uint8_t kKwpEcu = 0x10;
constexpr std::uint8_t kKwpModeMask = 0xC0;
constexpr std::uint8_t kKwpFunctionalMode = 0xC0;
constexpr std::uint8_t kKwpFunctional = 0x33;
constexpr std::size_t kBufferBytes = 12;  // the chip's OBD buffer

// The bytes of args after its command letters, when they are exactly `count`.
std::optional<std::vector<std::uint8_t>> HexArgument(std::string_view args,
                                                     std::string_view letters, std::size_t count) {
  if (!args.starts_with(letters) || args.size() != letters.size() + 2 * count) return std::nullopt;
  return ParseHexRequest(args.substr(letters.size()));
}

}  // namespace

Elm323Model::Elm323Model(const SimScenario& scenario, const SimTiming& timing, bool linefeedPin,
                         AnswerScript script)
    : scenario_(scenario),
      timing_(timing),
      linefeedPin_(linefeedPin),
      script_(std::move(script)),
      ecu_(scenario, CarConfig::Elm323Car()),
      noise_(scenario.seed),
      transmitter_(timing.byteUs) {
  settings_ = Defaults();
}

Elm323Model::Settings Elm323Model::Defaults() const {
  Settings settings;
  settings.linefeeds = linefeedPin_;
  return settings;
}

void Elm323Model::Receive(std::string_view bytes, std::int64_t sentUs) {
  AdvanceTo(sentUs);
  for (char c : bytes) {
    inputFreeUs_ = std::max(inputFreeUs_, sentUs) + timing_.byteUs;
    schedule_.Arrive({inputFreeUs_, c});
  }
}

std::string Elm323Model::TakeOutput(std::int64_t nowUs) {
  AdvanceTo(nowUs);
  return transmitter_.Take(nowUs);
}

std::int64_t Elm323Model::NextEventUs() const {
  return std::min(transmitter_.NextDueUs(), schedule_.NextUs());
}

void Elm323Model::AdvanceTo(std::int64_t nowUs) {
  schedule_.RunUntil(
      nowUs, [this](std::int64_t atUs) { return Vanished(atUs); },
      [this](const Step& step) { RunStep(step); },
      [this](const Arrival& arrival) { Arrive(arrival.byte, arrival.atUs); });
}

void Elm323Model::RunStep(const Step& step) {
  if (step.action == Action::kExecute) {
    Run(step.text, step.atUs);
    return;
  }
  const std::int64_t endUs = transmitter_.Send(step.text, step.atUs, step.lineError);
  if (step.action == Action::kBusUp) {
    busUp_ = true;
    PlanRequest(step.atUs);
  }
  if (step.action == Action::kPrompt) Finish(endUs);
}

void Elm323Model::Arrive(char byte, std::int64_t atUs) {
  if (schedule_.Busy()) {
    if (interruptible_) Interrupt(atUs);
    return;  // discarded
  }
  if (settings_.echo) transmitter_.Send(std::string_view(&byte, 1), atUs);
  if (byte == '\r') {
    Execute(atUs);
  } else if (byte != '\n' && byte != ' ') {
    // Longer than any command: the excess is dropped, the command stays invalid.
    if (buffer_.size() < kMaxCommandChars) {
      buffer_ += static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    }
  }
}

// The chip drops the request, ends the line it is printing, and prompts.
void Elm323Model::Interrupt(std::int64_t atUs) {
  // Only the prompt was left: the answer line has gone out.
  const std::deque<Step>& steps = schedule_.Steps();
  const bool answered = steps.size() == 1 && steps.front().action == Action::kPrompt;
  if (!answered) {
    current_.rpm.reset();
    current_.channels = {};
  }
  schedule_.DropSteps();
  // A line is open unless the last byte out ended one or was a prompt.
  const bool lineOpen =
      std::string_view("\r\n>").find(transmitter_.LastQueued()) == std::string_view::npos;
  std::string text = lineOpen ? Eol() : "";
  text += Eol() + ">";
  current_.note = "interrupted";
  Finish(transmitter_.Send(text, atUs));
}

void Elm323Model::Execute(std::int64_t atUs) {
  std::string command = std::exchange(buffer_, {});
  if (command.empty()) command = lastRequest_;
  current_ = {};
  current_.requestEndUs = atUs;
  current_.command = command;
  interruptible_ = true;
  if (command.empty()) {
    Reply(kUnknown, atUs);
  } else if (!RunScripted(command, atUs)) {
    Run(command, atUs);
  }
}

// A rule of the script: its answer, or the model's, after its delay. An
// empty line repeats a scripted request as it repeats the model's.
bool Elm323Model::RunScripted(const std::string& command, std::int64_t atUs) {
  const ScriptedRun run = PlanScripted<Action>(script_, command, Eol(), atUs, schedule_);
  if (run == ScriptedRun::kAnswered && !command.starts_with("at")) lastRequest_ = command;
  return run != ScriptedRun::kUnscripted;
}

void Elm323Model::Run(std::string_view command, std::int64_t atUs) {
  if (command.starts_with("at")) {
    RunAt(command.substr(2), atUs);
  } else {
    RunObd(command, atUs);
  }
}

void Elm323Model::RunAt(std::string_view args, std::int64_t atUs) {
  if (args == "z") {
    Reset(atUs);
  } else if (args == "ma") {
    Monitor();
  } else {
    Reply(AtReply(args), atUs);
  }
}

// The AT commands of the ELM323 other than Z and MA, and their effect.
std::string Elm323Model::AtReply(std::string_view args) {
  struct Switch {
    char letter;
    bool Settings::*flag;
  };
  constexpr std::array<Switch, 3> kSwitches = {
      {{'e', &Settings::echo}, {'h', &Settings::headers}, {'l', &Settings::linefeeds}}};
  if (args == "i") return std::string(kBanner);
  if (args == "d") {
    const InitMethod init = settings_.init;  // AT D keeps the initiation chosen
    settings_ = Defaults();
    settings_.init = init;
    return std::string(kOk);
  }
  if (std::optional<std::string> reply = BusAtReply(args)) return *reply;
  for (const Switch& s : kSwitches) {
    if (args.size() == 2 && args[0] == s.letter && (args[1] == '0' || args[1] == '1')) {
      settings_.*s.flag = args[1] == '1';
      return std::string(kOk);
    }
  }
  return std::string(kUnknown);
}

// The commands about the bus and the answers' format; none when args is not one.
// SR and AR (the receive address, and back to automatic) change nothing here:
// the one ECU always answers the tester. PD is accepted but the packed format
// is not modelled: answers stay formatted, as after FD.
std::optional<std::string> Elm323Model::BusAtReply(std::string_view args) {
  if (args == "si" || args == "fi") {
    settings_.init = args == "fi" ? InitMethod::kFast : InitMethod::kSlow;
  } else if (std::optional<std::vector<std::uint8_t>> header = HexArgument(args, "sh", 3)) {
    settings_.header = std::move(header);
  } else if (args == "bd") {
    return BufferDump();
  } else if (!HexArgument(args, "st", 1) && !HexArgument(args, "sw", 1) &&
             !HexArgument(args, "sr", 1) && args != "ar" && args != "pd" && args != "fd") {
    return std::nullopt;
  }
  return std::string(kOk);
}

// Monitoring shows the bus traffic, and the car sends nothing unasked: the
// chip stays silent until any character interrupts it.
void Elm323Model::Monitor() {
  Plan(kNever, "", Action::kPrompt);
}

// The length of the last frame received, then the twelve bytes of the buffer.
std::string Elm323Model::BufferDump() const {
  std::vector<std::uint8_t> bytes(kBufferBytes + 1, 0);
  const std::size_t length = std::min(lastFrame_.size(), kBufferBytes);
  bytes[0] = static_cast<std::uint8_t>(length);
  std::copy_n(lastFrame_.begin(), length, bytes.begin() + 1);
  return FormatHexBytes(bytes);
}

void Elm323Model::RunObd(std::string_view command, std::int64_t atUs) {
  std::optional<std::vector<std::uint8_t>> request = ParseHexRequest(command);
  if (!request) {
    Reply(kUnknown, atUs);
    return;
  }
  lastRequest_ = command;
  request_ = std::move(*request);
  if (busUp_) {
    PlanRequest(atUs);
  } else {
    StartInit(atUs);
  }
}

// "BUS INIT: ", a dot per stage of a slow initiation, then OK or ERROR.
// Left to itself the chip tries the slow initiation, then the fast one.
void Elm323Model::StartInit(std::int64_t atUs) {
  std::int64_t doneUs = atUs;
  bool works = false;
  Plan(atUs, "BUS INIT: ");
  if (settings_.init != InitMethod::kFast) {
    for (int dot = 1; dot <= SimTiming::kSlowInitDots; ++dot) {
      Plan(atUs + timing_.slowInitUs * dot / (SimTiming::kSlowInitDots + 1), ".");
    }
    doneUs += timing_.slowInitUs;
    works = scenario_.SlowInitWorks();
    kwpBus_ = false;
  }
  if (!works && settings_.init != InitMethod::kSlow) {
    doneUs += timing_.fastInitUs;
    works = scenario_.FastInitWorks();
    kwpBus_ = true;
  }
  if (works) {
    Plan(doneUs, "OK" + Eol(), Action::kBusUp);
  } else {
    Plan(doneUs, "ERROR" + Eol());
    PlanPrompt(doneUs);
  }
}

// The ECU answers after P2; the chip waits for more answers, then prompts.
// Without an answer it gives up after its wait.
void Elm323Model::PlanRequest(std::int64_t atUs) {
  const std::optional<EcuReply> reply =
      EcuListens() ? ecu_.Answer(request_, atUs) : std::optional<EcuReply>();
  if (!reply) {
    Plan(atUs + timing_.answerWaitUs, "NO DATA" + Eol());
    PlanPrompt(atUs + timing_.answerWaitUs);
    return;
  }
  bool lineError = false;
  const std::string line = AnswerLine(*reply, lineError);
  current_.rpm = reply->rpm;
  current_.wheelKw = reply->wheelKw;
  for (const PidValue& v : reply->values) current_.channels.Set(v.pid, v.value);
  const std::int64_t answerUs = atUs + timing_.responseDelayUs;
  Plan(answerUs, line + Eol(), Action::kNone, lineError);
  if (reply->rpm && scenario_.LosesPromptOf(++speedAnswers_)) {
    current_.note = "prompt-lost";
    Plan(answerUs + timing_.answerWaitUs, Eol(), Action::kPrompt);
  } else {
    PlanPrompt(answerUs + timing_.answerWaitUs);
  }
}

std::string Elm323Model::AnswerLine(const EcuReply& reply, bool& lineError) {
  std::vector<std::uint8_t> frame = HeaderFor(reply.data);
  frame.insert(frame.end(), reply.data.begin(), reply.data.end());
  std::uint8_t checksum = 0;
  for (std::uint8_t b : frame) checksum = static_cast<std::uint8_t>(checksum + b);
  frame.push_back(checksum);
  lastFrame_ = frame;
  std::string line = FormatHexBytes(settings_.headers ? frame : reply.data);
  if (scenario_.kind != ScenarioKind::kNoisy || !reply.rpm) return line;
  const NoiseKind kind = noise_.Next();
  current_.note = NoiseName(kind);
  lineError = kind == NoiseKind::kLineError;
  return noise_.Apply(kind, std::move(line));
}

// The car's header, whatever the tester's: ISO 14230 after a fast
// initiation, else ISO 9141-2.
std::vector<std::uint8_t> Elm323Model::HeaderFor(const std::vector<std::uint8_t>& data) const {
  if (kwpBus_) return {static_cast<std::uint8_t>(kKwpFormat | data.size()), kKwpTester, kKwpEcu};
  return {kIso9141Header.begin(), kIso9141Header.end()};
}

// The header AT SH set goes into the chip's requests; the ECU answers those
// addressed to it: ISO 9141-2's 68 6A, or on ISO 14230 the functional
// address 33 or the engine's 10 with the matching addressing mode.
bool Elm323Model::EcuListens() const {
  if (!settings_.header) return true;
  const std::vector<std::uint8_t>& h = *settings_.header;
  if (!kwpBus_) return h[0] == kIso9141Request[0] && h[1] == kIso9141Request[1];
  const std::uint8_t mode = h[0] & kKwpModeMask;
  return (mode == kKwpFunctionalMode && h[1] == kKwpFunctional) ||
         (mode == kKwpFormat && h[1] == kKwpEcu);
}

// Settings back to their defaults at once; the banner after the reset time.
// Input during the reset is lost.
void Elm323Model::Reset(std::int64_t atUs) {
  settings_ = Defaults();
  busUp_ = false;
  lastFrame_.clear();
  lastRequest_.clear();
  interruptible_ = false;
  const std::int64_t bannerUs = atUs + timing_.resetUs;
  Plan(bannerUs, Eol() + Eol() + std::string(kBanner) + Eol());
  PlanPrompt(bannerUs);
}

void Elm323Model::Reply(std::string_view line, std::int64_t atUs) {
  Finish(transmitter_.Send(std::string(line) + Eol() + Eol() + ">", atUs));
}

void Elm323Model::Plan(std::int64_t atUs, std::string text, Action action, bool lineError) {
  schedule_.Plan({atUs, std::move(text), action, lineError});
}

void Elm323Model::Finish(std::int64_t promptUs) {
  current_.promptUs = promptUs;
  truth_.Add(std::move(current_));
  current_ = {};
}
