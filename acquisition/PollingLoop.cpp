#include "acquisition/PollingLoop.h"

#include <utility>

#include "adapter/AnswerShape.h"
#include "common/Win1252.h"

namespace {

// Bare line ends, spaces or NUL bytes: no answer.
constexpr std::string_view kBlank("\0\r\n ", 4);

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(kBlank) == std::string_view::npos;
}

}  // namespace

PollingLoop::PollingLoop(AdapterDialogue& adapter, RequestLine& requests, SessionLog& log,
                         LinkCounters& counters, SpeedSampler& sampler)
    : adapter_(adapter), requests_(requests), log_(log), counters_(counters), sampler_(sampler) {}

void PollingLoop::Forget() {
  requests_.DisarmRepeat();
  held_.reset();
  requests_.Answered();
  pollInFlight_ = false;
  silent_ = false;
  outOfStep_ = false;
  resyncInFlight_ = false;
  firstPending_ = false;
  call_ = Call::kSpeed;
  owed_ = false;
  link_ = {};
}

// A request given up may still answer: the first poll goes once it has.
void PollingLoop::Start() {
  polling_ = true;
  phase_ = LinkPhase::kObserving;
  firstPending_ = true;
  Next();
}

void PollingLoop::LinkClosed() {
  phase_ = LinkPhase::kIdle;
  adapter_.End();
}

// No set-up request is awaited any more.
void PollingLoop::ForceReady() {
  requests_.Answered();
  phase_ = LinkPhase::kReady;
}

void PollingLoop::Halt() {
  polling_ = false;
  firstPending_ = false;
  requests_.DisarmRepeat();
}

LoopOutcome PollingLoop::HandleAnswer(std::string_view answer,
                                      std::optional<std::int64_t> arrivalSteadyUs,
                                      std::string_view requestSent) {
  outcome_ = {};
  Handle(answer, arrivalSteadyUs, requestSent);
  return std::exchange(outcome_, {});
}

// A set-up that failed sends nothing more: the session ends. A full store
// ends the handling too: its repeat goes once the core stopped the capture
// (LineFree).
void PollingLoop::Handle(std::string_view answer, std::optional<std::int64_t> arrivalSteadyUs,
                         std::string_view requestSent) {
  if (requests_.GivenUp()) return LateAnswer(answer, requestSent);
  if (resyncInFlight_) return InStep(answer);
  requests_.Answered();
  sampler_.AnswerArrived(arrivalSteadyUs);
  silent_ = false;
  const bool poll = std::exchange(pollInFlight_, false);
  if (!requestSent.empty()) {
    // Only the reflex armed by this loop writes on its own: a poll.
    requests_.SentAhead(requestSent);
    pollInFlight_ = true;
  }
  const bool capturing = sampler_.capturing();
  const AnswerMeaning meaning = adapter_.HandleAnswer(answer, phase_);
  // A prompt with nothing before it may be one left over from a request
  // whose answer was taken without it: the interface may be busy still.
  if (meaning.interrupted || IsBlank(answer.substr(0, answer.rfind('>')))) outOfStep_ = true;
  if (!Established(meaning.link)) return;
  TakeMeaning(meaning);
  if (outcome_.storeFull) return;
  if (poll && capturing && !outcome_.stored) ++rejected_;
  Next();
  ArmRepeat(answer, meaning);
}

// After an engine-speed answer whose repeat just went out, the line may
// write the request after it on the next prompt of the same shape, where the
// dialogue asks that one as the same repeat.
void PollingLoop::ArmRepeat(std::string_view answer, const AnswerMeaning& meaning) {
  const bool repeating = meaning.kind == AnswerMeaning::Kind::kEngineSpeed && polling_ &&
                         pollInFlight_ && !held_ && phase_ == LinkPhase::kObserving &&
                         adapter_.NextRepeats();
  if (!repeating) return requests_.DisarmRepeat();
  requests_.ArmRepeat(AnswerShape(answer, adapter_.RepeatRequest()));
}

// What an answer established about the link, and where that leaves the
// phase; false when the set-up failed and nothing more goes out.
bool PollingLoop::Established(const LinkFacts& facts) {
  link_.Take(facts);
  phase_ = PhaseAfterAnswer(phase_, facts.setup);
  outcome_.ready = facts.setup == LinkSetup::kReady;
  outcome_.setupFailed = facts.setup == LinkSetup::kFailed;
  return !outcome_.setupFailed;
}

LoopOutcome PollingLoop::Take(const AnswerMeaning& meaning) {
  outcome_ = {};
  requests_.Answered();
  TakeMeaning(meaning);
  if (!outcome_.storeFull) Next();
  return std::exchange(outcome_, {});
}

// What the answer calls for next: a wrong PID is asked again even once
// stopped, as is the repeat of the sample that filled the store.
void PollingLoop::TakeMeaning(const AnswerMeaning& meaning) {
  call_ = Call::kSpeed;
  owed_ = false;
  if (meaning.kind == AnswerMeaning::Kind::kWrongPid) {
    owed_ = true;
    return;
  }
  if (meaning.kind == AnswerMeaning::Kind::kChannels) {
    if (!polling_) return;
    outcome_.liveChanged = sampler_.TakeChannels(meaning.channels);
    outcome_.stored = true;
    return;
  }
  if (!polling_ || meaning.kind != AnswerMeaning::Kind::kEngineSpeed) return;
  AddCount(counters_.speedAnswers, 1);
  SpeedSampler::Taken taken;
  if (meaning.channels.engineSpeed) {
    taken = sampler_.Take(meaning.channels);
    outcome_.engineSpeed = meaning.channels.engineSpeed;
    outcome_.gaugeWidened = taken.gaugeWidened;
    outcome_.liveChanged = taken.liveChanged;
  } else {
    // A corrupted answer is reported and polling goes on.
    log_.Append("'0x" + meaning.field + "' n'est pas une valeur entière correcte");
  }
  outcome_.stored = taken.result == SpeedSampler::Result::kStored;
  outcome_.storeFull = taken.result == SpeedSampler::Result::kStoreFull;
  call_ = Call::kRepeat;
  owed_ = outcome_.storeFull;
}

// An interface that abandons a request on any byte gets the command once
// the request in flight is answered.
void PollingLoop::SendManualCommand(std::string_view command) {
  requests_.DisarmRepeat();
  if (!adapter_.HoldsWhileBusy() || !requests_.InFlight()) return SendManual(command);
  if (held_) {
    log_.Append("Commande manuelle ignorée : la précédente attend encore son tour.");
    return;
  }
  held_ = std::string(command);
}

void PollingLoop::SendManual(std::string_view command) {
  log_.Append("Envoi de commande >" + Win1252ToUtf8(command));
  phase_ = LinkPhase::kManualCommand;
  pollInFlight_ = false;
  outcome_.written = std::string(command) + "\r";
  requests_.Send(outcome_.written);
}

LoopOutcome PollingLoop::LineFree() {
  outcome_ = {};
  Next();
  return std::exchange(outcome_, {});
}

// The one decision of what the loop writes once a handling is over. A
// request in flight (the line wrote it ahead, or a given-up one's grace
// runs) holds everything. Stopped and answered, the link is ready again
// (the core acts on that, then LineFree). A manual command that waited goes
// before the loop's own requests. A chip set up again after a restart or a
// manual command is polled again from the start.
void PollingLoop::Next() {
  const bool owed = std::exchange(owed_, false) && !held_;
  if (requests_.InFlight()) return;
  if (phase_ == LinkPhase::kObserving && !polling_ && !owed) {
    phase_ = LinkPhase::kReady;
    outcome_.readyAgain = true;
    return;
  }
  if (held_) return SendManual(*std::exchange(held_, std::nullopt));
  if (phase_ == LinkPhase::kReady && polling_ && adapter_.HoldsWhileBusy()) {
    phase_ = LinkPhase::kObserving;
    firstPending_ = true;
  }
  if (phase_ == LinkPhase::kObserving) Poll();
}

void PollingLoop::Poll() {
  if (std::exchange(firstPending_, false)) return Write(adapter_.StartPolling());
  const Call call = std::exchange(call_, Call::kSpeed);
  Write(call == Call::kRepeat ? adapter_.RepeatRequest() : adapter_.SpeedRequest());
}

// Every request of the loop goes out here; one that would follow a line out
// of step waits behind the lone CR that brings it back.
void PollingLoop::Write(std::string_view request) {
  const bool inStep = !std::exchange(outOfStep_, false) || !adapter_.HoldsWhileBusy();
  if (!inStep && request.size() > 1) {
    resyncInFlight_ = true;
    outcome_.written = std::string(1, '\r');
    requests_.Send("\r");
    return;
  }
  pollInFlight_ = true;
  outcome_.written = std::string(request);
  requests_.Send(request);
}

// The lone CR's prompt: the line is in step again, and what waited goes.
void PollingLoop::InStep(std::string_view answer) {
  resyncInFlight_ = false;
  requests_.Answered();
  silent_ = false;
  if (Established(adapter_.HandleAnswer(answer, phase_).link)) Next();
}

// A prompt that never came (a hung clone, a ">" lost to noise, a stalled
// Bluetooth link): said once until the next answer, then the request is
// given up; its prompt may still come within the grace, and only then does
// the line go on. Polling asks again; a stop or a manual command returns
// to ready.
LoopOutcome PollingLoop::RequestTimedOut(std::string_view unfinished) {
  outcome_ = {};
  TimedOut(unfinished);
  return std::exchange(outcome_, {});
}

void PollingLoop::TimedOut(std::string_view unfinished) {
  requests_.DisarmRepeat();
  if (!requests_.InFlight()) return;
  if (requests_.GivenUp()) {
    // What came in the grace without a prompt is the given-up request's;
    // the interface may still be busy with it.
    requests_.Answered();
    outOfStep_ = true;
    return Next();
  }
  if (adapter_.TakesSilence()) {
    requests_.Answered();
    pollInFlight_ = false;
    if (adapter_.FollowSilence() == LinkSetup::kBegunAgain) phase_ = LinkPhase::kConnecting;
    return;
  }
  if (resyncInFlight_) {
    resyncInFlight_ = false;
    outOfStep_ = true;
  }
  const std::string request = RequestName();
  if (phase_ == LinkPhase::kConnecting) {
    requests_.Answered();
    log_.Append("Pas de réponse de l'interface à " + request + ".");
    log_.Append("Echec de l'initialisation.");
    outcome_.linkLost = true;
    return;
  }
  // The answer came, its prompt did not: it is taken as it stands. Bare
  // line ends, spaces or NUL bytes are no answer.
  if (!IsBlank(unfinished)) {
    log_.Append("Pas d'invite de l'interface après la réponse à " + request +
                " : réponse prise sans elle.");
    outOfStep_ = true;  // the prompt may still come
    return Handle(unfinished, std::nullopt, {});
  }
  requests_.GiveUp(kLateGraceMs);
  pollInFlight_ = false;
  switch (phase_) {
    case LinkPhase::kManualCommand:
      ReportSilence("la commande manuelle " + request);
      phase_ = LinkPhase::kReady;
      break;
    case LinkPhase::kObserving:
      if (polling_) ReportSilence("la requête " + request + " : nouvelle requête");
      if (!polling_) ReportSilence("la dernière requête " + request);
      break;
    default: break;
  }
}

// The prompt of a request given up came in the grace: the answer is traced
// and dropped (its time is not its request's), and the line goes on.
void PollingLoop::LateAnswer(std::string_view answer, std::string_view requestSent) {
  const std::string request = RequestName();
  requests_.Answered();
  silent_ = false;
  const bool goesOn = Established(adapter_.HandleAnswer(answer, phase_).link);
  log_.Append("Réponse à " + request + " arrivée après son délai : ignorée.");
  if (!requestSent.empty()) {
    // The line repeated the request on this prompt: that one is in flight.
    requests_.SentAhead(requestSent);
    pollInFlight_ = true;
  }
  if (goesOn) Next();
}

std::string PollingLoop::RequestName() const {
  return requests_.LastRequest().empty() ? std::string("CR (répétition)")
                                         : std::string(requests_.LastRequest());
}

void PollingLoop::ReportSilence(std::string_view what) {
  if (std::exchange(silent_, true)) return;
  log_.Append("Pas de réponse de l'interface à " + std::string(what) + ".");
}
