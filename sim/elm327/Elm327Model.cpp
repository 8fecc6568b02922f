#include "sim/elm327/Elm327Model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "sim/HexBytes.h"
#include "sim/elm327/BusFrames.h"
#include "sim/scripts/ScriptedRun.h"

namespace {

constexpr std::size_t kMaxCommandChars = 64;
constexpr std::string_view kOk = "OK";
constexpr std::string_view kUnknown = "?";
constexpr std::string_view kProtocolDigits = "0123456789ABC";
constexpr std::string_view kKeyBytes = "1:08 2:08";  // ISO 9141-2's key bytes
constexpr std::size_t kBufferBytes = 12;             // the frame bytes AT BD shows
constexpr int kInitAddress = 0x33;                   // the OBD ECUs' 5-baud address
constexpr std::uint8_t kNegativeAnswer = 0x7F;
constexpr std::uint8_t kPidRpm = 0x0C;
constexpr int kBrdClock = 4'000'000;               // AT BRD hh: 4000 kbit/s / hh
constexpr std::int64_t kBrtUnitUs = 5'000;         // AT BRT hh: hh x 5 ms
constexpr std::int64_t kDefaultWindowUs = 75'000;  // AT BRT 0F
constexpr int kStnLowestBaud = 9600;
constexpr int kStnHighestBaud = 4'000'000;
constexpr std::string_view kStnFirmware = "STN1110 v4.0.1";
constexpr std::string_view kStnDevice = "OBDLink r1.7";
constexpr int kToleranceInverse = 33;  // speeds within 3 % of each other agree

constexpr std::int64_t kProtocolTryUs = 100'000;  // a CAN or J1850 protocol in vain
constexpr std::int64_t kSlowInitUs = 2'500'000;
constexpr std::int64_t kFastInitUs = 350'000;
constexpr int kSlowInitDots = 3;
constexpr int kKwpFast = 5;
constexpr std::array<int, 2> kSlowInitProtocols = {3, 4};
constexpr std::array<int, bus_frames::kProtocolCount - 3> kSearchOrder = {6, 7, 8, 9, 3,
                                                                          4, 5, 1, 2};

// The engine-speed answer PollExchangeUs prints, data bytes only.
const std::vector<std::uint8_t> kSampleSpeedData = {0x41, 0x0C, 0x1A, 0xF8};

std::int64_t ByteUsAt(int baudRate) {
  return (10'000'000 + baudRate - 1) / baudRate;
}

// A UART takes bytes from another within about 3 %.
bool SameSpeed(int a, int b) {
  return std::abs(a - b) * kToleranceInverse <= b;
}

int HexValue(char c) {
  const std::size_t at = std::string_view("0123456789abcdef").find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The value of hex digits known to be valid.
int HexNumber(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 16 + HexValue(c);
  return value;
}

// On the K-line one PID per request: the ECUs answer the first.
CarConfig CarOnBus(const Elm327Config& config) {
  CarConfig car = config.car;
  if (config.bus == Elm327Config::Bus::kIso9141) car.multiPid = CarConfig::MultiPid::kFirstOnly;
  return car;
}

// How long trying that protocol takes when the car does not answer on it.
std::int64_t TryUs(int protocol) {
  if (!bus_frames::IsKLine(protocol)) return kProtocolTryUs;
  return protocol == kKwpFast ? kFastInitUs : kSlowInitUs;
}

}  // namespace

Elm327Model::Elm327Model(const SimScenario& scenario, const Elm327Config& config,
                         AnswerScript script)
    : scenario_(scenario),
      config_(config),
      script_(std::move(script)),
      engine_(scenario, CarOnBus(config)),
      second_(scenario, CarOnBus(config), EcuRole::kSecond),
      noise_(scenario.seed),
      transmitter_(ByteUsAt(config.baudRate)),
      bus_(config),
      chipBaudRate_(config.baudRate),
      versionBanner_("ELM327 v" + std::to_string(config.version / 10) + "." +
                     std::to_string(config.version % 10)) {
  Defaults();
}

std::string_view Elm327Model::Banner() const {
  if (config_.variant == Elm327Config::Variant::kObdii) return "OBDII  v1.5";
  if (config_.version > 0) return versionBanner_;
  if (config_.variant == Elm327Config::Variant::kStn) return "ELM327 v1.4b";
  return Clone() ? "ELM327 v1.5" : "ELM327 v2.1";
}

void Elm327Model::Receive(std::string_view bytes, std::int64_t sentUs) {
  AdvanceTo(sentUs);
  const std::int64_t byteUs = inputLine_ ? ByteUsAt(hostBaudRate_) : ByteUs();
  for (char c : bytes) {
    const std::int64_t startUs = std::max(inputFreeUs_, sentUs);
    inputFreeUs_ = startUs + byteUs;
    if (inputLine_) {
      inputLine_->Send(c, startUs);
    } else {
      schedule_.Arrive({inputFreeUs_, c, false});
    }
  }
}

std::string Elm327Model::TakeOutput(std::int64_t nowUs) {
  AdvanceTo(nowUs);
  std::string out = std::exchange(readBeforeSwitch_, {});
  return out + (outputLine_ ? DecodeOutput(nowUs) : transmitter_.Take(nowUs));
}

// The host's UART reads what has left the chip; a byte still on the wire
// leaves the line unknown from its start bit on.
std::string Elm327Model::DecodeOutput(std::int64_t nowUs) {
  for (const WireTransmitter::Delivered& byte : transmitter_.TakeTimed(nowUs)) {
    outputLine_->Send(byte.value, byte.startUs);
  }
  const std::int64_t knownUs = std::min(nowUs, transmitter_.NextStartUs());
  std::string out;
  for (const UartByte& byte : outputLine_->Take(knownUs)) {
    out += byte.value;
    if (byte.garbled) ++misreadBytes_;
  }
  return out;
}

int Elm327Model::TakeLineErrors() {
  return transmitter_.TakeLineErrors() + std::exchange(misreadBytes_, 0);
}

void Elm327Model::SetHostBaudRate(int baudRate) {
  hostBaudRate_ = baudRate;
  inputLine_.reset();
  outputLine_.reset();
  if (baudRate != 0 && !SameSpeed(baudRate, chipBaudRate_)) {
    inputLine_.emplace(baudRate, chipBaudRate_);
    outputLine_.emplace(chipBaudRate_, baudRate);
  }
}

std::int64_t Elm327Model::NextEventUs() const {
  std::int64_t next = std::min(transmitter_.NextDueUs(), schedule_.NextUs());
  if (inputLine_) next = std::min(next, inputLine_->NextUs());
  // A byte the host reads past the one on the wire waits for it.
  if (outputLine_ && outputLine_->NextUs() <= transmitter_.NextStartUs()) {
    next = std::min(next, outputLine_->NextUs());
  }
  return next;
}

void Elm327Model::AdvanceTo(std::int64_t nowUs) {
  DecodeInput(nowUs);
  schedule_.RunUntil(
      nowUs, [this](std::int64_t atUs) { return Vanished(atUs); },
      [this](const Step& step) { RunStep(step); },
      [this](const Arrival& arrival) { Arrive(arrival); });
}

void Elm327Model::DecodeInput(std::int64_t nowUs) {
  if (!inputLine_) return;
  for (const UartByte& byte : inputLine_->Take(nowUs)) {
    schedule_.Arrive({byte.atUs, byte.value, byte.garbled});
  }
}

void Elm327Model::RunStep(const Step& step) {
  if (step.rpm) current_.rpm = step.rpm;
  current_.channels.Take(step.channels);
  const bool printed = !step.text.empty() && step.action != Action::kExecute;
  const std::int64_t endUs =
      printed ? transmitter_.Send(step.text, step.atUs, step.lineError) : step.atUs;
  if (step.action == Action::kBusUp || step.action == Action::kInitDone) {
    BusUp(bus_frames::ProtocolOf(config_.bus), true);
  }
  if (step.action == Action::kBusUp) PlanRequest(step.atUs);
  if (step.action == Action::kInitDone) PlanPrompt(step.atUs);
  if (step.action == Action::kExecute) Run(step.text, step.atUs);
  if (step.action == Action::kPrompt) Finish(endUs);
  if (step.action == Action::kSwitchSpeed) SetChipBaudRate(speedChange_->newBaudRate, step.atUs);
  if (step.action == Action::kSpeedTimeout) SpeedChangeOver(step);
}

void Elm327Model::Arrive(const Arrival& arrival) {
  if (speedChange_) return SpeedChangeByte(arrival);
  if (schedule_.Busy()) {
    if (interruptible_) Interrupt(arrival.atUs);
    return;  // discarded
  }
  if (std::exchange(lowPower_, false)) {  // the byte wakes the chip and is lost
    current_ = {};
    current_.requestEndUs = arrival.atUs;
    current_.note = "woken";
    Reset(arrival.atUs, kWarmStartUs);
    return;
  }
  if (settings_.echo) transmitter_.Send(std::string_view(&arrival.byte, 1), arrival.atUs);
  spoilt_ = spoilt_ || arrival.garbled;
  if (arrival.byte == '\r') {
    Execute(arrival.atUs);
  } else if (arrival.byte != '\n' && arrival.byte != ' ') {
    // Longer than any command: the excess is dropped, the command stays invalid.
    if (buffer_.size() < kMaxCommandChars) {
      buffer_ += static_cast<char>(std::tolower(static_cast<unsigned char>(arrival.byte)));
    }
  }
}

// The chip drops the request, ends the line it is printing, says so and prompts.
void Elm327Model::Interrupt(std::int64_t atUs) {
  schedule_.DropSteps();
  const bool lineOpen =
      std::string_view("\r\n>\0", 4).find(transmitter_.LastQueued()) == std::string_view::npos;
  std::string text = lineOpen ? Eol() : "";
  text += "STOPPED" + Eol() + Eol() + ">";
  current_.note = "interrupted";
  Finish(transmitter_.Send(text, atUs));
}

// A line with a garbled byte is never taken for a command.
void Elm327Model::Execute(std::int64_t atUs) {
  std::string command = std::exchange(buffer_, {});
  const bool spoilt = std::exchange(spoilt_, false);
  if (command.empty() && !spoilt) command = lastCommand_;
  current_ = {};
  current_.requestEndUs = atUs;
  current_.command = command;
  interruptible_ = true;
  if (spoilt || command.empty()) {
    Reply(kUnknown, atUs);
    return;
  }
  lastCommand_ = command;
  // A rule of the script: its answer, or the model's, after its delay.
  if (PlanScripted<Action>(script_, command, Eol(), atUs, schedule_) == ScriptedRun::kUnscripted) {
    Run(command, atUs);
  }
}

void Elm327Model::Run(std::string_view command, std::int64_t atUs) {
  if (config_.variant == Elm327Config::Variant::kStn && command.starts_with("st")) {
    RunStn(command.substr(2), atUs);
  } else if (command.starts_with("at")) {
    RunAt(command.substr(2), atUs);
  } else {
    RunObd(command, atUs);
  }
}

// The command table's commands; those the clone lacks and unknown ones: "?".
void Elm327Model::RunAt(std::string_view args, std::int64_t atUs) {
  const std::optional<Elm327CommandMatch> match = FindElm327Command(args);
  if (!match || (Clone() && !match->command->cloneKnows)) {
    Reply(kUnknown, atUs);
  } else if (std::optional<std::string> reply = settings_.Apply(*match, stored_)) {
    Reply(*reply, atUs);
  } else {
    RunChipCommand(*match, atUs);
  }
}

// The commands that act on the chip, the bus or the schedule.
void Elm327Model::RunChipCommand(const Elm327CommandMatch& match, std::int64_t atUs) {
  using E = Elm327Effect;
  const std::string_view arg = match.argument;
  switch (match.command->effect) {
    case E::kReset:
      SetChipBaudRate(config_.baudRate, atUs);
      Reset(atUs, kResetUs);
      return;
    case E::kBaudRateDivisor: {
      const int divisor = HexNumber(arg);
      if (divisor == 0) break;
      ChangeSpeed(kBrdClock / divisor, Banner(), atUs);
      return;
    }
    case E::kWarmStart: Reset(atUs, kWarmStartUs); return;
    case E::kSlowInit:
    case E::kFastInit: RunInit(match.command->effect == E::kFastInit, atUs); return;
    case E::kMonitor: Plan(kNever, "", Action::kPrompt); return;  // the car sends nothing unasked
    default: break;
  }
  std::string reply(kOk);
  switch (match.command->effect) {
    case E::kDefaults:
      Defaults();
      timing_.Forget();
      break;
    case E::kIdentify: reply = Banner(); break;
    case E::kLowPower: lowPower_ = true; break;
    case E::kAdaptiveTiming: timing_.SetMode(arg[0] - '0'); break;
    case E::kTimeout: timing_.SetTimeoutCode(HexNumber(arg)); break;
    case E::kBaudRateTime:
      speedWindowUs_ = (HexNumber(arg) == 0 ? 256 : HexNumber(arg)) * kBrtUnitUs;
      break;
    case E::kSetProtocol:
    case E::kTryProtocol: reply = SetProtocol(arg, match.command->effect == E::kSetProtocol); break;
    case E::kProtocolClose:
      busUp_ = false;
      timing_.Forget();
      break;
    case E::kDescribeProtocol:
    case E::kDescribeProtocolNumber:
      reply = DescribeProtocol(match.command->effect == E::kDescribeProtocolNumber);
      break;
    case E::kBypassInit: reply = BypassInit(); break;
    case E::kBufferDump: reply = BufferDump(); break;
    case E::kKeyWords: reply = keyBytesKnown_ ? kKeyBytes : kUnknown; break;
    default: reply = kUnknown; break;
  }
  Reply(reply, atUs);
}

// The STN's own commands: STI, STDI, STBRT ms, STBR baud.
void Elm327Model::RunStn(std::string_view command, std::int64_t atUs) {
  std::int64_t number = 0;
  const auto numberAfter = [&](std::string_view name) {
    if (!command.starts_with(name) || command.size() == name.size()) return false;
    const std::string_view digits = command.substr(name.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size();
  };
  if (command == "i") return Reply(kStnFirmware, atUs);
  if (command == "di") return Reply(kStnDevice, atUs);
  if (numberAfter("brt")) {
    speedWindowUs_ = number * 1000;
    return Reply(kOk, atUs);
  }
  if (numberAfter("br") && number >= kStnLowestBaud && number <= kStnHighestBaud) {
    return ChangeSpeed(static_cast<int>(number), kStnFirmware, atUs);
  }
  Reply(kUnknown, atUs);
}

// "OK" at the old speed, then the handshake as the chip does it.
void Elm327Model::ChangeSpeed(int baudRate, std::string_view identity, std::int64_t atUs) {
  using Change = Elm327Config::SpeedChange;
  const Change change = config_.SpeedChangeOf();
  if (change == Change::kRefused) return Reply(kUnknown, atUs);
  const std::int64_t okUs = transmitter_.Send(std::string(kOk) + Eol(), atUs);
  if (change == Change::kNoSwitch) return Finish(okUs);
  const std::int64_t identityUs = okUs + speedWindowUs_;
  const std::string text = std::string(identity) + Eol();
  const std::int64_t identityEndUs =
      identityUs + static_cast<std::int64_t>(text.size()) * ByteUsAt(baudRate);
  speedChange_ = SpeedChange{chipBaudRate_, baudRate, identityUs};
  Plan(okUs, "", Action::kSwitchSpeed);
  Plan(identityUs, text);
  Plan(identityEndUs + speedWindowUs_, "", Action::kSpeedTimeout);
}

// A CR read right once the identity went out keeps the new speed; any other
// byte is dropped.
void Elm327Model::SpeedChangeByte(const Arrival& arrival) {
  const bool confirms = arrival.byte == '\r' && !arrival.garbled &&
                        arrival.atUs >= speedChange_->identityUs &&
                        chipBaudRate_ == speedChange_->newBaudRate;
  if (!confirms) return;
  schedule_.DropSteps();
  speedChange_.reset();
  Reply(kOk, arrival.atUs);
}

// No CR in the window: back to the old speed.
void Elm327Model::SpeedChangeOver(const Step& step) {
  SetChipBaudRate(speedChange_->oldBaudRate, step.atUs);
  speedChange_.reset();
  current_.note = "speed-kept";
  Finish(step.atUs);
}

// Bytes queued from now on go at that speed; the host's line is compared with it.
// What the host read before is read as the line was.
void Elm327Model::SetChipBaudRate(int baudRate, std::int64_t atUs) {
  if (baudRate == chipBaudRate_) return;
  readBeforeSwitch_ += outputLine_ ? DecodeOutput(atUs) : transmitter_.Take(atUs);
  chipBaudRate_ = baudRate;
  transmitter_.SetByteUs(ByteUsAt(baudRate));
  SetHostBaudRate(hostBaudRate_);
}

// SP h: that protocol only; SP Ah: automatic, trying h first; SP 0:
// automatic; SP 00: the saved protocol erased. SP saves it over resets, TP
// does not.
std::string Elm327Model::SetProtocol(std::string_view argument, bool save) {
  const bool erase = argument == "00";
  const bool automatic = erase || argument.size() == 2;
  const int number = erase ? 0 : HexValue(argument.back());
  if (number > bus_frames::kProtocolCount) return std::string(kUnknown);
  settings_.protocol = number;
  settings_.automatic = automatic || number == 0;
  if (save) {
    stored_.protocol = settings_.protocol;
    stored_.automatic = settings_.automatic;
  }
  busUp_ = false;
  timing_.Forget();
  return std::string(kOk);
}

// With a protocol chosen, the bus taken as up without its initiation: CAN
// needs none, a K-line ECU stays asleep.
std::string Elm327Model::BypassInit() {
  if (settings_.automatic || settings_.protocol == 0) return std::string(kOk);
  const bool onCarsBus = settings_.protocol == bus_frames::ProtocolOf(config_.bus);
  BusUp(settings_.protocol, onCarsBus && bus_frames::IsCan(settings_.protocol) && CarConnects());
  return std::string(kOk);
}

// The length of the last frame received, then its first twelve bytes.
std::string Elm327Model::BufferDump() const {
  std::vector<std::uint8_t> bytes(kBufferBytes + 1, 0);
  const std::size_t length = std::min(lastFrame_.size(), kBufferBytes);
  bytes[0] = static_cast<std::uint8_t>(lastFrame_.size());
  std::copy_n(lastFrame_.begin(), length, bytes.begin() + 1);
  return FormatHexBytes(bytes);
}

// AT SI on protocol 3 or 4, AT FI on 5: the initiation now, without a request.
void Elm327Model::RunInit(bool fast, std::int64_t atUs) {
  const int protocol = settings_.protocol;
  const bool fits = fast ? protocol == kKwpFast
                         : std::find(kSlowInitProtocols.begin(), kSlowInitProtocols.end(),
                                     protocol) != kSlowInitProtocols.end();
  if (fits) {
    InitKLine(protocol, atUs, Action::kInitDone);
  } else {
    Reply(kUnknown, atUs);
  }
}

// The protocol found while the bus is up, else the one chosen.
std::string Elm327Model::DescribeProtocol(bool byNumber) const {
  const int shown = busUp_ ? activeProtocol_ : settings_.protocol;
  std::string text;
  if (byNumber) {
    if (settings_.automatic) text += 'A';
    text += kProtocolDigits[static_cast<std::size_t>(shown)];
    return text;
  }
  if (settings_.automatic) text += "AUTO";
  if (settings_.automatic && shown != 0) text += ", ";
  text += bus_frames::ProtocolName(shown);
  return text;
}

// Hex pairs, and on the genuine chip an optional last digit: how many
// answers to wait for. The clone drops that digit.
std::optional<Elm327Model::Request> Elm327Model::ParseRequest(std::string_view command) const {
  int count = 0;
  if (command.size() % 2 == 1) {
    const int digit = HexValue(command.back());
    if (digit <= 0) return std::nullopt;
    if (!Clone()) count = digit;
    command.remove_suffix(1);
  }
  std::optional<std::vector<std::uint8_t>> bytes = ParseHexRequest(command);
  if (!bytes) return std::nullopt;
  return Request{std::move(*bytes), count};
}

void Elm327Model::RunObd(std::string_view command, std::int64_t atUs) {
  std::optional<Request> request = ParseRequest(command);
  if (!request) {
    Reply(kUnknown, atUs);
    return;
  }
  request_ = std::move(*request);
  if (busUp_) {
    PlanRequest(atUs);
  } else {
    Connect(atUs);
  }
}

bool Elm327Model::CarConnects() const {
  if (scenario_.kind == ScenarioKind::kNoInit) return false;
  if (config_.bus != Elm327Config::Bus::kIso9141) return true;
  return scenario_.kind != ScenarioKind::kFastInit && settings_.initAddress == kInitAddress;
}

// The first request with the bus down brings it up on the chosen protocol.
void Elm327Model::Connect(std::int64_t atUs) {
  if (settings_.automatic) {
    Search(atUs);
    return;
  }
  const int protocol = settings_.protocol;
  const int carProtocol = bus_frames::ProtocolOf(config_.bus);
  if (bus_frames::IsKLine(protocol)) {
    InitKLine(protocol, atUs, Action::kBusUp);
    return;
  }
  if (protocol == carProtocol && CarConnects()) {
    BusUp(protocol, true);
    PlanRequest(atUs);
    return;
  }
  const bool wrongCan = bus_frames::IsCan(protocol) && protocol != carProtocol;
  const std::int64_t doneUs = atUs + timing_.TimeoutUs();
  Plan(doneUs, std::string(wrongCan ? "CAN ERROR" : "NO DATA") + Eol());
  PlanPrompt(doneUs);
}

// Each protocol in turn, the chosen one first, until the car's answers.
void Elm327Model::Search(std::int64_t atUs) {
  Plan(atUs, "SEARCHING..." + Eol());
  std::vector<int> order(kSearchOrder.begin(), kSearchOrder.end());
  const auto first = std::find(order.begin(), order.end(), settings_.protocol);
  if (first != order.end()) std::rotate(order.begin(), first, first + 1);
  const int carProtocol = bus_frames::ProtocolOf(config_.bus);
  std::int64_t elapsedUs = 0;
  for (int protocol : order) {
    if (protocol == carProtocol && CarConnects()) {
      const std::int64_t initUs = bus_frames::IsKLine(protocol) ? kSlowInitUs : 0;
      Plan(atUs + elapsedUs + initUs, "", Action::kBusUp);
      return;
    }
    elapsedUs += TryUs(protocol);
  }
  Plan(atUs + elapsedUs, "UNABLE TO CONNECT" + Eol());
  PlanPrompt(atUs + elapsedUs);
}

// "BUS INIT: ", a dot per stage of a 5-baud initiation, then OK or ERROR;
// after OK, done (the bus up) follows.
void Elm327Model::InitKLine(int protocol, std::int64_t atUs, Action done) {
  const bool slow = protocol != kKwpFast;
  const std::int64_t initUs = slow ? kSlowInitUs : kFastInitUs;
  Plan(atUs, "BUS INIT: ");
  for (int dot = 1; slow && dot <= kSlowInitDots; ++dot) {
    Plan(atUs + initUs * dot / (kSlowInitDots + 1), ".");
  }
  if (protocol == bus_frames::ProtocolOf(config_.bus) && CarConnects()) {
    Plan(atUs + initUs, "OK" + Eol(), done);
  } else {
    Plan(atUs + initUs, "ERROR" + Eol());
    PlanPrompt(atUs + initUs);
  }
}

// With the memory on, a protocol the search found is saved.
void Elm327Model::BusUp(int protocol, bool ecusHear) {
  busUp_ = true;
  activeProtocol_ = protocol;
  ecusHear_ = ecusHear;
  if (ecusHear && bus_frames::IsKLine(protocol)) keyBytesKnown_ = true;
  if (settings_.automatic && settings_.memory) {
    stored_.protocol = protocol;
    stored_.automatic = true;
  }
}

// Each answer the chip listens for is printed when it comes; the prompt
// follows after the wait, at once when the response count is reached. With
// responses off the prompt follows the request.
void Elm327Model::PlanRequest(std::int64_t atUs) {
  if (!settings_.responses) {
    PlanPrompt(atUs + bus_.RequestUs(request_.bytes.size()));
    return;
  }
  const std::vector<EcuAnswer> answers = Answers(atUs);
  const std::vector<AnswerFrame> frames = FramesOf(answers);
  std::vector<std::int64_t> frameUs;
  for (const AnswerFrame& frame : frames) frameUs.push_back(frame.afterUs);
  const Elm327Timing::Schedule schedule = timing_.Plan(frameUs, request_.responseCount);
  if (schedule.takenUs.empty()) {
    current_.note = "no-data";  // after the chip's timeout, AT ST or the adaptive wait
    Plan(atUs + schedule.promptUs, "NO DATA" + Eol());
  }
  bool losesPrompt = false;
  std::int64_t lateUs = 0;  // the late answer: the engine's speed as asked, printed later
  for (std::size_t i = 0; i < schedule.takenUs.size(); ++i) {
    PlanFrame(answers[frames[i].answer], frames[i].frame, atUs, losesPrompt, lateUs);
  }
  if (!schedule.takenUs.empty()) timing_.Learn(schedule.takenUs.back());
  if (losesPrompt) {
    current_.note = "prompt-lost";
    Plan(atUs + lateUs + schedule.promptUs, Eol(), Action::kPrompt);
  } else {
    PlanPrompt(atUs + lateUs + schedule.promptUs);
  }
}

std::vector<Elm327Model::EcuAnswer> Elm327Model::Answers(std::int64_t atUs) {
  std::vector<EcuAnswer> answers;
  const std::optional<std::vector<std::uint8_t>> request =
      bus_.EcuRequest(request_.bytes, settings_);
  if (!ecusHear_ || !request) return answers;
  std::vector<Elm327Bus::Answering> answering;
  for (int ecu = 0; ecu < config_.ecuCount; ++ecu) {
    if (!bus_.Reaches(ecu, settings_)) continue;
    VehicleEcu& ecuModel = ecu == 0 ? engine_ : second_;
    if (std::optional<EcuReply> reply = ecuModel.Answer(*request, atUs)) {
      answering.push_back({ecu, reply->data.size()});
      answers.push_back({0, ecu, std::move(*reply)});
    }
  }
  const std::vector<std::int64_t> times = bus_.AnswersUs(request->size(), answering);
  for (std::size_t i = 0; i < answers.size(); ++i) answers[i].afterUs = times[i];
  return answers;
}

// Each answer's frames in the order they come: the first when the ECU
// answers, each consecutive frame kConsecutiveFrameUs after the one before.
std::vector<Elm327Model::AnswerFrame> Elm327Model::FramesOf(
    const std::vector<EcuAnswer>& answers) const {
  std::vector<AnswerFrame> frames;
  for (std::size_t a = 0; a < answers.size(); ++a) {
    const std::size_t count =
        bus_frames::Frames(config_.bus, answers[a].ecu, answers[a].reply.data).size();
    for (std::size_t f = 0; f < count; ++f) {
      const auto lagUs = static_cast<std::int64_t>(f) * Elm327Bus::kConsecutiveFrameUs;
      frames.push_back({answers[a].afterUs + lagUs, a, f});
    }
  }
  std::stable_sort(frames.begin(), frames.end(), [](const AnswerFrame& x, const AnswerFrame& y) {
    return x.afterUs < y.afterUs;
  });
  return frames;
}

// The frame's line when it comes, with the channels whose bytes it completes
// (engine speed the engine's only); losesPrompt set at the engine speed's answer the scenario
// picks. lateUs: how late this answer and the rest are (the one late answer, once).
void Elm327Model::PlanFrame(const EcuAnswer& answer, std::size_t frame, std::int64_t atUs,
                            bool& losesPrompt, std::int64_t& lateUs) {
  const std::vector<std::uint8_t>& data = answer.reply.data;
  const std::size_t from = frame == 0 ? 0 : bus_frames::DataBytesThrough(data.size(), frame - 1);
  const std::size_t to = bus_frames::DataBytesThrough(data.size(), frame);
  std::optional<double> rpm;
  SentChannels channels;
  for (const PidValue& v : answer.reply.values) {
    if (v.endByte <= from || v.endByte > to) continue;
    if (v.pid == kPidRpm && answer.ecu != 0) continue;  // the engine's counts
    if (v.pid == kPidRpm) {
      rpm = v.value;
      current_.wheelKw = answer.reply.wheelKw;
    } else {
      channels.Set(v.pid, v.value);
    }
  }
  if (answer.ecu == 0 && !data.empty() && data[0] == kNegativeAnswer) current_.note = "refused";
  if (rpm) losesPrompt = scenario_.LosesPromptOf(++speedAnswers_);
  if (rpm && speedAnswers_ == config_.lateAnswer) {
    current_.note = config_.latePromptOnly ? "late-prompt" : "late";
    lateUs = config_.lateAnswerUs;
  }
  const std::int64_t frameLateUs = config_.latePromptOnly ? 0 : lateUs;
  bool lineError = false;
  std::string text = FrameText(answer, frame, rpm.has_value(), lineError) + Eol();
  Plan(atUs + frameLateUs + answer.afterUs +
           static_cast<std::int64_t>(frame) * Elm327Bus::kConsecutiveFrameUs,
       std::move(text), Action::kNone, lineError, rpm, channels);
}

std::string Elm327Model::FrameText(const EcuAnswer& answer, std::size_t frame, bool carriesRpm,
                                   bool& lineError) {
  const std::vector<std::uint8_t>& data = answer.reply.data;
  lastFrame_ = bus_frames::Frames(config_.bus, answer.ecu, data)[frame];
  std::string line = bus_frames::AnswerLines(config_.bus, answer.ecu, data, Format(), Eol())[frame];
  if (scenario_.kind != ScenarioKind::kNoisy || !carriesRpm) return line;
  const NoiseKind kind = noise_.Next();
  current_.note = NoiseName(kind);
  lineError = kind == NoiseKind::kLineError;
  return noise_.Apply(kind, std::move(line));
}

bus_frames::LineFormat Elm327Model::Format() const {
  return {.headers = settings_.headers,
          .spaces = settings_.spaces,
          .pci = !settings_.canFormatting,
          .dlc = settings_.dlc,
          .trailingSpace = config_.TrailingSpace()};
}

std::string Elm327Model::LineOf(int ecu, const std::vector<std::uint8_t>& data) const {
  return bus_frames::AnswerLine(config_.bus, ecu, data, Format());
}

// Settings back to their defaults at once; the banner after the reset time.
// Input during the reset is lost.
void Elm327Model::Reset(std::int64_t atUs, std::int64_t bannerAfterUs) {
  Defaults();
  lastCommand_.clear();
  lastFrame_.clear();
  keyBytesKnown_ = false;
  interruptible_ = false;
  const std::int64_t bannerUs = atUs + bannerAfterUs;
  Plan(bannerUs, Eol() + Eol() + std::string(Banner()) + Eol());
  PlanPrompt(bannerUs);
}

// The settings a reset restores, with the saved protocol.
void Elm327Model::Defaults() {
  settings_ = {};
  speedWindowUs_ = kDefaultWindowUs;
  settings_.linefeeds = config_.linefeeds;
  settings_.protocol = stored_.protocol;
  settings_.automatic = stored_.automatic;
  timing_.Reset();
  busUp_ = false;
}

void Elm327Model::Plan(std::int64_t atUs, std::string text, Action action, bool lineError,
                       std::optional<double> rpm, const SentChannels& channels) {
  schedule_.Plan({atUs, std::move(text), action, lineError, rpm, channels});
}

void Elm327Model::Reply(std::string_view line, std::int64_t atUs) {
  Finish(transmitter_.Send(std::string(line) + Eol() + Eol() + ">", atUs));
}

void Elm327Model::Finish(std::int64_t promptUs) {
  current_.promptUs = promptUs;
  truth_.Add(std::move(current_));
  current_ = {};
}

std::int64_t Elm327Model::PollExchangeUs(std::string_view request) const {
  std::string command;
  for (char c : request) {
    if (c != '\r' && c != '\n' && c != ' ') {
      command += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (command.empty()) command = lastCommand_;
  const std::optional<Request> parsed = ParseRequest(command);
  const std::int64_t byteUs = ByteUs();
  const std::int64_t requestEndUs = static_cast<std::int64_t>(request.size()) * byteUs;
  const std::int64_t eolBytes = static_cast<std::int64_t>(Eol().size());
  std::vector<Elm327Bus::Answering> answering;
  for (int ecu = 0; ecu < config_.ecuCount; ++ecu)
    answering.push_back({ecu, kSampleSpeedData.size()});
  const std::vector<std::int64_t> answerUs =
      bus_.AnswersUs(parsed ? parsed->bytes.size() : kSampleSpeedData.size() / 2, answering);
  const Elm327Timing::Schedule schedule =
      timing_.Plan(answerUs, parsed ? parsed->responseCount : 0);
  // The output line is busy with the echo, then with each answer in turn.
  std::int64_t freeUs = settings_.echo ? requestEndUs + byteUs : 0;
  for (std::size_t i = 0; i < schedule.takenUs.size(); ++i) {
    const auto lineBytes =
        static_cast<std::int64_t>(LineOf(static_cast<int>(i), kSampleSpeedData).size());
    freeUs = std::max(requestEndUs + schedule.takenUs[i], freeUs) + (lineBytes + eolBytes) * byteUs;
  }
  return std::max(requestEndUs + schedule.promptUs, freeUs) + (eolBytes + 1) * byteUs;
}
