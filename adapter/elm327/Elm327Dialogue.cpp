#include "adapter/elm327/Elm327Dialogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "adapter/ObdStandard.h"
#include "adapter/elm327/Elm327Commands.h"
#include "adapter/elm327/Elm327EngineEcu.h"
#include "adapter/elm327/Elm327ErrorLine.h"
#include "adapter/elm327/Elm327Payload.h"
#include "common/ChannelTable.h"
#include "common/Win1252.h"

namespace {

using Kind = Elm327AnswerKind;

constexpr std::string_view kUnexpectedData = "Arrivée de données innatendues.";
constexpr std::string_view kUnhandled = "Attention : donnée ou erreur non traitée";
constexpr std::string_view kInitWarning = "Possible échec de la séquence d'initialisation.";
constexpr int kTries = 3;     // for each set-up command
constexpr int kRestarts = 2;  // chip restarts tolerated while it is set up

constexpr std::uint8_t kLastRange = 0x40;
constexpr std::uint8_t kRangeStep = 0x20;

// "atz", "AT Z": the full reset, which takes the chip back to its default speed.
bool IsFullReset(std::string_view request) {
  std::string letters;
  for (char c : request) {
    if (c != ' ' && c != '\r')
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return letters == "atz";
}

// "0100\r", "0120\r", "0140\r".
std::string BitmapRequest(std::uint8_t range) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("01") + kDigits[range >> 4] + kDigits[range & 0xF] + "\r";
}

// The protocol's name as "atdp" prints it, without the "AUTO, " of a search.
std::string ProtocolName(std::string_view line) {
  constexpr std::string_view kAuto = "AUTO, ";
  if (line.starts_with(kAuto)) line.remove_prefix(kAuto.size());
  return Win1252ToUtf8(line);
}

// "7F 01 78": the ECU's response pending, its real answer to follow before
// the prompt. Those lines are dropped; an answer of nothing else is NO DATA.
Elm327Answer WithoutPending(const Elm327Answer& a) {
  Elm327Answer kept = a;
  std::erase_if(kept.data, [](const Elm327DataLine& line) {
    return line.data.size() == 6 && line.data.starts_with("7F") && line.data.ends_with("78");
  });
  if (a.kind == Kind::kData && kept.data.empty()) kept.kind = Kind::kNoData;
  return kept;
}

}  // namespace

Elm327Dialogue::Elm327Dialogue(const AdapterContext& context)
    : context_(context), raise_(context.log, context.sender) {
  Forget();
}

void Elm327Dialogue::SetBaudRate(int baudRate) {
  baudRate_ = baudRate;
}

void Elm327Dialogue::Start() {
  Forget();
  Send(Step::kReset, elm327::kReset);
  context_.log.Append("Réinitialisation de l'interface");
}

void Elm327Dialogue::Adopt() {
  Forget();
  step_ = Step::kReset;
  lastCommand_ = elm327::kReset.substr(0, elm327::kReset.size() - 1);
}

bool Elm327Dialogue::Detected() const {
  return detected_;
}

std::string_view Elm327Dialogue::StartPolling() {
  StartSchedule();
  return asked_;
}
std::string_view Elm327Dialogue::SpeedRequest() const {
  return asked_;
}
std::string_view Elm327Dialogue::RepeatRequest() const {
  return repeatRefused_ || asked_ != lastAsked_ ? std::string_view(asked_) : elm327::kRepeat;
}

bool Elm327Dialogue::NextRepeats() const {
  return PollText(pollIndex_ + 1) == asked_ && (repeatRefused_ || asked_ == lastAsked_);
}

// The n-th polling request with its count digit, if any, and CR.
std::string Elm327Dialogue::PollText(long n) const {
  const std::string_view count =
      std::string_view(pollRequest_).substr(elm327::kSpeedPollPrefix.size());
  return schedule_.Request(n) + std::string(count);
}

void Elm327Dialogue::StartSchedule() {
  pollIndex_ = 0;
  asked_ = PollText(0);
  lastAsked_ = asked_;  // the first goes out whole (StartPolling)
}

void Elm327Dialogue::NextPoll() {
  lastAsked_ = asked_;
  asked_ = PollText(++pollIndex_);
}

int Elm327Dialogue::AnswerDeadlineMs(LinkPhase phase, std::string_view request) const {
  constexpr int kChipTimeoutMs = 205;  // AT ST's default, 50 x 4.096 ms
  constexpr int kAnswerBytes = 128;    // far above an engine-speed answer
  constexpr int kMarginMs = 250;
  constexpr int kShortestMs = 1000;
  constexpr int kProtocolSearchMs = 20000;  // every protocol tried, slow inits included
  constexpr int kManualCommandMs = 10000;
  constexpr int kResetMs = 2000;  // the chip's reset takes about a second
  if (step_ == Step::kStandard) return kProtocolSearchMs;
  if (phase == LinkPhase::kManualCommand && !Connecting()) {
    return IsFullReset(request) && Raised() ? kResetMs : kManualCommandMs;
  }
  if (step_ == Step::kSpeedRaise) return raise_.DeadlineMs();
  const int bytes = static_cast<int>(lastCommand_.size()) + 1 + kAnswerBytes;
  const int wireMs = baudRate_ > 0 ? bytes * 10 * 1000 / baudRate_ : 0;
  return std::max(kShortestMs, kChipTimeoutMs + wireMs + kMarginMs);
}

void Elm327Dialogue::Forget() {
  step_ = Step::kIdle;
  lastCommand_.clear();
  headersOn_ = false;
  detected_ = false;
  identity_.clear();
  name_.clear();
  version_.clear();
  foundBaudRate_ = 0;
  lineError_ = false;
  repeatRefused_ = false;
  refusals_ = 0;
  tries_ = 0;
  restarts_ = 0;
  engine_.Forget();
  ecuCount_ = 1;
  pollRequest_ = std::string(elm327::kSpeedPollPrefix) + "\r";
  bitmaps_.Clear();
  reported_.clear();
  schedule_ = {};
  protocol_.clear();
  StartSchedule();
}

void Elm327Dialogue::Send(Step step, std::string_view command) {
  if (step != step_) tries_ = 0;
  step_ = step;
  lastCommand_ = command.substr(0, command.size() - 1);
  context_.sender.Send(command);
}

// Clones may keep echoing after "ate0": a first line that repeats the
// request is dropped whatever the echo was set to. Polling requests are sent
// by the polling loop, so while polling the echo awaited is the poll request.
std::string_view Elm327Dialogue::AwaitedEcho(LinkPhase phase) const {
  if (phase == LinkPhase::kReady || phase == LinkPhase::kObserving) {
    return std::string_view(asked_).substr(0, asked_.size() - 1);
  }
  return lastCommand_;
}

int Elm327Dialogue::TracedStep(LinkPhase phase) const {
  constexpr int kSetUp = static_cast<int>(Step::kSetUp);
  switch (phase) {
    case LinkPhase::kReady: return kSetUp;
    case LinkPhase::kObserving: return kSetUp + 1;
    case LinkPhase::kManualCommand: return kSetUp + 2;
    default: return static_cast<int>(step_);
  }
}

bool Elm327Dialogue::IsSetUp(LinkPhase phase) {
  return phase == LinkPhase::kReady || phase == LinkPhase::kObserving ||
         phase == LinkPhase::kManualCommand;
}

bool Elm327Dialogue::Connecting() const {
  return (step_ >= Step::kReset && step_ <= Step::kCountCheck) || step_ == Step::kDescription ||
         step_ == Step::kBitmaps || step_ == Step::kSpeedRaise;
}

char Elm327Dialogue::CountDigit() const {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  return kHexDigits[static_cast<std::size_t>(std::clamp(ecuCount_, 1, 15))];
}

AnswerMeaning Elm327Dialogue::HandleAnswer(std::string_view answer, LinkPhase phase) {
  const Elm327Answer a = Elm327Answer::Classify(answer, AwaitedEcho(phase), headersOn_);
  context_.log.Append(a.trace + " : " + std::string(TokenOf(a.kind)) + " " +
                      std::to_string(TracedStep(phase)));
  if (a.kind == Kind::kBanner && step_ != Step::kIdle) detected_ = true;
  lineError_ = ReadWrong(answer);
  AnswerMeaning meaning =
      IsSetUp(phase) ? SetUpAnswered(answer, a, phase) : StepAnswered(answer, a);
  meaning.link = std::exchange(established_, {});
  return meaning;
}

// An answer while the chip is being set up: its step's handler.
AnswerMeaning Elm327Dialogue::StepAnswered(std::string_view raw, const Elm327Answer& a) {
  switch (step_) {
    case Step::kIdle: break;
    case Step::kReset: ResetAnswered(a); break;
    case Step::kDescription: DescriptionAnswered(a); break;
    case Step::kEchoOff:
    case Step::kLinefeedsOff:
    case Step::kHeadersOff:
    case Step::kSpacesOff:
    case Step::kAdaptiveTiming:
    case Step::kAutomaticProtocol: SetupAnswered(a); break;
    case Step::kStandard: StandardAnswered(a); break;
    case Step::kProtocolName: ProtocolNamed(a); break;
    case Step::kSpeedCheck: SpeedChecked(a); break;
    case Step::kHeadersOn: HeadersOnAnswered(a); break;
    case Step::kCountCheck: CountChecked(a); break;
    case Step::kBitmaps: BitmapAnswered(a); break;
    case Step::kSpeedRaise: RaiseAnswered(raw); break;
    case Step::kSetUp: ReadyAnswered(a); break;
  }
  return {};
}

// What an answer is once the chip is set up, the polling loop's phase says:
// a poll's, a manual command's, or one that comes while the link is ready.
AnswerMeaning Elm327Dialogue::SetUpAnswered(std::string_view raw, const Elm327Answer& a,
                                            LinkPhase phase) {
  if (phase == LinkPhase::kManualCommand) {
    ManualCommandAnswered(raw, a);
    return {};
  }
  if (phase != LinkPhase::kObserving) {
    ReadyAnswered(a);
    return {};
  }
  AnswerMeaning meaning = SpeedPolled(a);
  meaning.interrupted = a.kind == Kind::kStopped;
  if (step_ == Step::kSetUp) NextPoll();
  return meaning;
}

// A chip that resets with a name other than ELM327 ("OBDII  v1.5") is asked
// its description, which only the family's chips know.
void Elm327Dialogue::ResetAnswered(const Elm327Answer& a) {
  if (a.kind == Kind::kBanner) {
    version_ = a.version;
    return Detect("ELM327" + (a.version.empty() ? "" : " " + a.version));
  }
  if (a.identity.empty()) {
    Report(a);
    return;
  }
  identity_ = a.identity;
  Send(Step::kDescription, elm327::kDescription);
}

void Elm327Dialogue::DescriptionAnswered(const Elm327Answer& a) {
  if (a.kind != Kind::kGarbled || a.lines.empty()) {
    context_.log.Append("Interface non reconnue : « " + identity_ + " ».");
    identity_.clear();
    if (!Report(a)) FailSetup();
    return;
  }
  detected_ = true;
  Detect("« " + identity_ + " » compatible ELM327 (" + a.lines.front() + ")");
}

void Elm327Dialogue::Detect(const std::string& name) {
  name_ = name;
  foundBaudRate_ = baudRate_;
  established_.interface = FoundInterface{name, baudRate_};
  context_.log.Append("Interface " + name + " détectée (" + LineSpeedText(baudRate_) + ").");
  Send(Step::kEchoOff, elm327::kEchoOff);
}

void Elm327Dialogue::SetupAnswered(const Elm327Answer& a) {
  // Clones may lack these two; the link works without them.
  const bool refusedSpaces = step_ == Step::kSpacesOff && a.kind == Kind::kUnknownCommand;
  const bool refusedTiming = step_ == Step::kAdaptiveTiming && a.kind == Kind::kUnknownCommand;
  if (refusedSpaces) {
    context_.log.Append("L'interface ne connaît pas ats0 : espaces conservés.");
  } else if (refusedTiming) {
    context_.log.Append("L'interface ne connaît pas atat2 : temporisation adaptative par défaut.");
  } else if (a.kind != Kind::kOk) {
    return TryAgain(a);
  }
  switch (step_) {
    case Step::kEchoOff: return Send(Step::kLinefeedsOff, elm327::kLinefeedsOff);
    case Step::kLinefeedsOff: return AfterLinefeedsOff();
    case Step::kHeadersOff: return Send(Step::kSpacesOff, elm327::kSpacesOff);
    case Step::kSpacesOff: return Send(Step::kAdaptiveTiming, elm327::kAdaptiveTiming2);
    case Step::kAdaptiveTiming: return Send(Step::kAutomaticProtocol, elm327::kAutomaticProtocol);
    default: return Send(Step::kStandard, elm327::kStandardRequest);  // after atsp0
  }
}

// The line's speed is raised where it may be, at every set-up: a chip set
// up again after a restart is back at its default speed.
void Elm327Dialogue::AfterLinefeedsOff() {
  SerialLine* line = context_.line;
  if (line == nullptr || !line->MayRaiseSpeed())
    return Send(Step::kHeadersOff, elm327::kHeadersOff);
  step_ = Step::kSpeedRaise;
  tries_ = 0;
  lastCommand_.clear();
  raise_.Start(*line, "ELM327 " + version_, version_);
}

void Elm327Dialogue::RaiseAnswered(std::string_view raw) {
  if (raise_.Answered(raw)) RaiseOver();
}

void Elm327Dialogue::UnfinishedAnswer(std::string_view received) {
  if (step_ == Step::kSpeedRaise) return raise_.Unfinished(received);
  lineError_ = lineError_ || ReadWrong(received);
}

// The chip prints ASCII only, and a clone a NUL byte or two around an
// answer: a byte above ASCII, or a run of NUL bytes (what a UART faster than
// the chip makes of each frame) at the raised speed was read at the wrong
// one, as a line without error counters (a pseudo-terminal) shows it.
bool Elm327Dialogue::ReadWrong(std::string_view received) const {
  constexpr long kNulRun = 4;
  const bool aboveAscii = std::any_of(received.begin(), received.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return Raised() && (aboveAscii || std::count(received.begin(), received.end(), '\0') >= kNulRun);
}

// The interface line names the speed the link runs at from now on.
void Elm327Dialogue::RaiseOver() {
  baudRate_ = raise_.Speed();
  if (baudRate_ != foundBaudRate_) established_.interface = FoundInterface{name_, baudRate_};
  Send(Step::kHeadersOff, elm327::kHeadersOff);
}

bool Elm327Dialogue::Raised() const {
  return context_.line != nullptr && foundBaudRate_ > 0 &&
         context_.line->LineSpeed() != foundBaudRate_;
}

std::string_view Elm327Dialogue::LeavingRequest() const {
  return Raised() ? elm327::kReset : std::string_view();
}

bool Elm327Dialogue::TakesSilence() const {
  return step_ == Step::kSpeedRaise || (Raised() && lineError_);
}

// A silence after bytes read wrong at the raised speed: the chip is back at
// its default speed, where it is reset and set up again.
LinkSetup Elm327Dialogue::FollowSilence() {
  if (step_ == Step::kSpeedRaise) {
    if (raise_.Silence()) RaiseOver();
    return LinkSetup::kUnderWay;
  }
  context_.log.Append("Octets illisibles à " + LineSpeedText(context_.line->LineSpeed()) +
                      " : l'interface est revenue à " + LineSpeedText(foundBaudRate_) +
                      ", nouvelle configuration.");
  context_.line->SetLineSpeed(foundBaudRate_);
  baudRate_ = foundBaudRate_;
  lineError_ = false;
  headersOn_ = false;
  engine_.Forget();
  Send(Step::kReset, elm327::kReset);
  return LinkSetup::kBegunAgain;
}

// The bus answered but the car does not report its standard (NO DATA, or a
// negative answer "7F 01 12"): the dialogue goes on.
void Elm327Dialogue::StandardAnswered(const Elm327Answer& a) {
  const bool refused = a.kind == Kind::kData && a.data.front().data.starts_with("7F01");
  if (a.kind == Kind::kNoData || refused) {
    if (a.kind == Kind::kNoData) Report(a);
    established_.standard = "Inconnu";
    context_.log.Append("Connection établie. Standard : Inconnu");
    return Send(Step::kProtocolName, elm327::kDescribeProtocol);
  }
  const auto standard = std::find_if(a.data.begin(), a.data.end(), [](const Elm327DataLine& l) {
    return l.data.starts_with("411C") && l.data.size() >= 6;
  });
  if (standard == a.data.end()) return TryAgain(a);
  established_.standard = ObdStandardLabel(standard->data.substr(4, 2));
  context_.log.Append("Connection établie. Standard : " + *established_.standard);
  Send(Step::kProtocolName, elm327::kDescribeProtocol);
}

void Elm327Dialogue::ProtocolNamed(const Elm327Answer& a) {
  if (IsChipError(a.kind) || a.kind == Kind::kBanner) return TryAgain(a);
  if (a.kind != Kind::kUnknownCommand && !a.lines.empty()) {
    established_.protocol = ProtocolName(a.lines.front());
    protocol_ = *established_.protocol;
    context_.log.Append("Protocole : " + *established_.protocol + ".");
  }
  Send(Step::kSpeedCheck, elm327::kSpeedCheck);
}

// The engine-speed check must bring at least one engine-speed line.
void Elm327Dialogue::SpeedChecked(const Elm327Answer& a) {
  ecuCount_ =
      static_cast<int>(std::count_if(a.data.begin(), a.data.end(), Elm327EngineEcu::IsSpeedData));
  if (ecuCount_ == 0) {
    if (IsRestart(a) || tries_ + 1 < kTries) return TryAgain(a);
    if (Report(a)) return;
    context_.log.Append("Aucun calculateur ne donne le régime moteur (PID 0C).");
    return FailSetup();
  }
  if (ecuCount_ == 1) return SendCountCheck();
  context_.log.Append("Plusieurs calculateurs répondent (" + std::to_string(ecuCount_) +
                      ") : en-têtes affichés pour reconnaître le moteur.");
  Send(Step::kHeadersOn, elm327::kHeadersOn);
}

void Elm327Dialogue::HeadersOnAnswered(const Elm327Answer& a) {
  if (a.kind != Kind::kOk) return TryAgain(a);
  headersOn_ = true;
  SendCountCheck();
}

void Elm327Dialogue::SendCountCheck() {
  Send(Step::kCountCheck, std::string(elm327::kCountCheckPrefix) + CountDigit() + "\r");
}

// A chip without the response count answers "?" or NO DATA, or nothing
// usable: plain requests then work, as the engine-speed check showed.
void Elm327Dialogue::CountChecked(const Elm327Answer& a) {
  if (IsRestart(a)) return TryAgain(a);
  const bool busUnreachable = a.kind == Kind::kUnableToConnect || a.kind == Kind::kBusInitError;
  if (busUnreachable) {
    Report(a);
    return;
  }
  if (EngineSpeed(a)) {
    pollRequest_ = std::string(elm327::kSpeedPollPrefix) + CountDigit() + "\r";
  } else {
    if (IsChipError(a.kind) && a.kind != Kind::kNoData) Report(a);
    context_.log.Append("L'interface ne gère pas le nombre de réponses : requêtes simples.");
  }
  AfterCountCheck();
}

void Elm327Dialogue::AfterCountCheck() {
  schedule_ = {};
  bitmaps_.Clear();
  if (!channelsWanted_) return BecomeReady();
  bitmapRange_ = 0;
  Send(Step::kBitmaps, BitmapRequest(bitmapRange_));
}

// Each bitmap's last bit announces the next one; every ECU's line counts.
// A car that answers none has engine speed alone.
void Elm327Dialogue::BitmapAnswered(const Elm327Answer& a) {
  if (IsRestart(a)) return TryAgain(a);
  if (!bitmaps_.Take(a, bitmapRange_, headersOn_, engine_.Header())) {
    if (a.kind != Kind::kNoData && a.kind != Kind::kData) Report(a);
    return ChooseChannels();
  }
  if (!bitmaps_.AnnouncesNext(bitmapRange_) || bitmapRange_ >= kLastRange) {
    return ChooseChannels();
  }
  bitmapRange_ = static_cast<std::uint8_t>(bitmapRange_ + kRangeStep);
  Send(Step::kBitmaps, BitmapRequest(bitmapRange_));
}

// The channels the bitmaps announce are asked: with engine speed those the
// engine alone gives, on their own those another ECU gives (see
// Elm327PollSchedule). One line names them, one the channels the car
// lacks, one those asked on their own.
void Elm327Dialogue::ChooseChannels() {
  std::vector<std::uint8_t> fast;
  std::vector<std::uint8_t> slow;
  std::vector<std::uint8_t> alone;
  std::string kept = "régime moteur";
  std::string lacking;
  std::string others;
  RecordedChannels recorded;
  for (const Channel& c : kChannels) {
    const bool another = bitmaps_.FromAnother(c.pid);
    const bool supported = another || bitmaps_.FromEngine(c.pid);
    std::string& names = supported ? kept : lacking;
    names += (names.empty() ? "" : ", ") + std::string(c.name);
    if (another) {
      alone.push_back(c.pid);
      others += (others.empty() ? "" : ", ") + std::string(c.name);
    } else if (supported) {
      (c.fast ? fast : slow).push_back(c.pid);
    }
    recorded.*c.recorded = supported;
  }
  established_.channels = recorded;
  const bool several = established_.protocol.value_or(protocol_).find("15765") != std::string::npos;
  schedule_ = Elm327PollSchedule(std::move(fast), std::move(slow), several, std::move(alone));
  context_.log.Append("Voies enregistrées : " + kept + ".");
  if (!lacking.empty()) context_.log.Append("Voies absentes du véhicule : " + lacking + ".");
  if (!others.empty()) {
    context_.log.Append("Voies d'un autre calculateur, demandées seules : " + others + ".");
  }
  BecomeReady();
}

// An answer a set-up step cannot use. A chip that restarted is set up
// again; otherwise the answer's line, then the step's command once more,
// kTries times in all, then the set-up ends.
void Elm327Dialogue::TryAgain(const Elm327Answer& a) {
  if (IsRestart(a)) {
    if (++restarts_ <= kRestarts) return SetUpAgain();
    context_.log.Append("L'interface redémarre sans cesse.");
    return FailSetup();
  }
  if (Report(a)) return;
  if (++tries_ >= kTries) return FailSetup();
  context_.log.Append("Nouvel essai de la commande " + lastCommand_ + ".");
  context_.sender.Send(lastCommand_ + "\r");
}

void Elm327Dialogue::FailSetup() {
  established_.setup = LinkSetup::kFailed;
  context_.log.Append("Echec de l'initialisation.");
}

void Elm327Dialogue::BecomeReady() {
  step_ = Step::kSetUp;
  restarts_ = 0;
  StartSchedule();
  established_.setup = LinkSetup::kReady;
  context_.log.Append("Connection fonctionnelle.");
}

void Elm327Dialogue::ReadyAnswered(const Elm327Answer& a) {
  if (ResetItself(a)) return;
  // The last polling answer may arrive once observing has stopped.
  if (a.kind != Kind::kData) Report(a);
}

AnswerMeaning Elm327Dialogue::SpeedPolled(const Elm327Answer& a) {
  if (ResetItself(a)) return {};
  // Some clones answer "?" to the lone CR that repeats the last command: at
  // the second "?" the full request is sent from then on.
  if (a.kind == Kind::kUnknownCommand && !repeatRefused_ && ++refusals_ == 2) {
    repeatRefused_ = true;
    Report(a);
    context_.log.Append(
        "L'interface ne répète pas la requête sur un retour chariot seul : requête complète à "
        "chaque fois.");
    return {};
  }
  const Elm327Answer answer = WithoutPending(a);
  const std::optional<std::string> line = EngineSpeed(answer);
  const Elm327ScheduleChange change = Weigh(answer, line.has_value());
  if (line) {
    return AnswerMeaning::EngineSpeed(elm327_payload::EngineSpeedField(*line),
                                      elm327_payload::Channels(*line));
  }
  return ChannelsPolled(answer, change.refused);
}

// An answer without engine speed to a request of other channels.
AnswerMeaning Elm327Dialogue::ChannelsPolled(const Elm327Answer& a, bool refusalSaid) {
  const std::optional<std::string> line = engine_.ServiceLineIn(a, headersOn_);
  if (schedule_.AsksOthers() && line) {
    AnswerMeaning meaning = AnswerMeaning::Channels(elm327_payload::Channels(*line));
    if (meaning.kind == AnswerMeaning::Kind::kChannels) return meaning;
  }
  // Another ECU's channel, asked on its own.
  for (const Elm327DataLine& other : a.data) {
    AnswerMeaning meaning = AnswerMeaning::Channels(elm327_payload::Channels(other.data));
    if (schedule_.AsksOthers() && meaning.kind == AnswerMeaning::Kind::kChannels) return meaning;
  }
  if (!refusalSaid) ReportOnce(a);
  return {};
}

// Only the car's own answers count: data, or NO DATA. A chip's error or an
// interrupted request says nothing of what the car gives.
Elm327ScheduleChange Elm327Dialogue::Weigh(const Elm327Answer& a, bool engineSpeed) {
  if (a.kind != Kind::kData && a.kind != Kind::kNoData) return {};
  Elm327PollReply reply;
  reply.engineSpeed = engineSpeed;
  for (const Elm327DataLine& line : a.data) {
    const std::vector<std::uint8_t> pids = elm327_payload::Pids(line.data);
    reply.pids.insert(reply.pids.end(), pids.begin(), pids.end());
    reply.refused = reply.refused || line.data.starts_with("7F01");
  }
  const Elm327ScheduleChange change = schedule_.Answered(pollIndex_, reply);
  SayChange(change);
  return change;
}

void Elm327Dialogue::SayChange(const Elm327ScheduleChange& change) {
  if (change.onePerRequest && change.refused) {
    context_.log.Append("Le véhicule refuse plusieurs PID dans une requête : un PID par requête.");
  } else if (change.onePerRequest) {
    context_.log.Append(
        "Le véhicule ne répond pas à plusieurs PID dans une requête : un PID par requête.");
  }
  if (change.dropped.empty()) return;
  std::string names;
  for (const Channel& c : kChannels) {
    if (std::find(change.dropped.begin(), change.dropped.end(), c.pid) == change.dropped.end()) {
      continue;
    }
    names += (names.empty() ? "" : ", ") + std::string(c.name);
  }
  context_.log.Append(change.dropped.size() > 1
                          ? "Voies abandonnées : " + names + " (le véhicule ne les donne pas)."
                          : "Voie abandonnée : " + names + " (le véhicule ne la donne pas).");
}

void Elm327Dialogue::ReportOnce(const Elm327Answer& a) {
  const bool refusal = a.kind == Kind::kNoData || a.kind == Kind::kData;
  if (refusal && !reported_.insert(a.kind == Kind::kData ? "data" : "no data").second) return;
  Report(a);
}

// The engine's speed in an answer. An ECU picked with headers on at another
// address than the engine's usual one is named once.
std::optional<std::string> Elm327Dialogue::EngineSpeed(const Elm327Answer& a) {
  const bool picked = !engine_.Header().empty();
  std::optional<std::string> speed = engine_.LineIn(a, headersOn_);
  if (!picked && !engine_.Header().empty() &&
      !Elm327DataLine{engine_.Header(), "", ""}.FromEngine()) {
    context_.log.Append("Régime moteur lu sur le calculateur " + engine_.Header() +
                        " : l'adresse habituelle du moteur ne répond pas.");
  }
  return speed;
}

// A chip that restarted (its supply dipped while the engine was cranked)
// is back to its defaults: it is set up again, then polled again.
bool Elm327Dialogue::ResetItself(const Elm327Answer& a) {
  if (!IsRestart(a)) return false;
  SetUpAgain();
  return true;
}

bool Elm327Dialogue::IsRestart(const Elm327Answer& a) const {
  const bool ownName = !identity_.empty() && a.identity == identity_;
  return a.kind == Kind::kBanner || a.kind == Kind::kLvReset || ownName;
}

void Elm327Dialogue::SetUpAgain() {
  established_.setup = LinkSetup::kBegunAgain;
  context_.log.Append("L'interface a redémarré : nouvelle configuration.");
  headersOn_ = false;
  engine_.Forget();
  Send(Step::kEchoOff, elm327::kEchoOff);
}

// A reset typed by hand ("atz", the box's own text) leaves the chip at its
// defaults, echo on: it is set up again, as after a restart.
void Elm327Dialogue::ManualCommandAnswered(std::string_view raw, const Elm327Answer& a) {
  context_.log.Append("Réponse à la commande manuelle :");
  context_.log.Append(Win1252ToUtf8(Elm327Answer::WithoutNuls(raw)));
  ResetItself(a);
}

bool Elm327Dialogue::Report(const Elm327Answer& a) {
  switch (a.kind) {
    case Kind::kData: context_.log.Append(kUnexpectedData); return false;
    case Kind::kOk:
    case Kind::kBanner:
      context_.log.Append(kUnhandled);
      if (Connecting()) context_.log.Append(kInitWarning);
      return false;
    default: break;
  }
  context_.log.Append(Elm327ErrorLine(a));
  const bool busUnreachable = a.kind == Kind::kUnableToConnect || a.kind == Kind::kBusInitError;
  if (!Connecting() || !busUnreachable) return false;
  FailSetup();
  return true;
}
