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
  link_ = {};
}

void PollingLoop::Start() {
  polling_ = true;
  adapter_.SetPhase(LinkPhase::kObserving);
  // A request given up may still answer: the first poll goes once it has.
  if (requests_.GivenUp()) return;
  SendRequest(adapter_.FirstPollRequest());
}

void PollingLoop::LinkClosed() {
  adapter_.SetPhase(LinkPhase::kIdle);
}

void PollingLoop::ForceReady() {
  adapter_.SetPhase(LinkPhase::kReady);
}

void PollingLoop::Halt() {
  polling_ = false;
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
// and a return to ready end the handling too: what goes next goes once the
// core acted on them (RepeatAfterFullStore, LineFree).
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
  const AnswerMeaning meaning = adapter_.HandleAnswer(answer);
  // A prompt with nothing before it may be one left over from a request
  // whose answer was taken without it: the interface may be busy still.
  if (meaning.interrupted || IsBlank(answer.substr(0, answer.rfind('>')))) outOfStep_ = true;
  link_.Take(meaning.link);
  outcome_.ready = meaning.link.setup == LinkSetup::kReady;
  outcome_.setupFailed = meaning.link.setup == LinkSetup::kFailed;
  if (outcome_.setupFailed) return;
  TakeMeaning(meaning);
  if (outcome_.storeFull) return;
  if (poll && capturing && !outcome_.stored) ++rejected_;
  KeepPolling();
  BackToReady();
  if (outcome_.readyAgain) return;
  SendHeldCommand();
  ResumePolling();
  ArmRepeat(answer, meaning);
}

// After an engine-speed answer whose repeat just went out, the line may
// write the request after it on the next prompt of the same shape, where the
// dialogue asks that one as the same repeat.
void PollingLoop::ArmRepeat(std::string_view answer, const AnswerMeaning& meaning) {
  const bool repeating = meaning.kind == AnswerMeaning::Kind::kEngineSpeed && polling_ &&
                         pollInFlight_ && !held_ && adapter_.Phase() == LinkPhase::kObserving &&
                         adapter_.NextRepeats();
  if (!repeating) return requests_.DisarmRepeat();
  requests_.ArmRepeat(AnswerShape(answer, adapter_.RepeatRequest()));
}

LoopOutcome PollingLoop::Take(const AnswerMeaning& meaning) {
  outcome_ = {};
  TakeMeaning(meaning);
  return std::exchange(outcome_, {});
}

void PollingLoop::TakeMeaning(const AnswerMeaning& meaning) {
  if (meaning.kind == AnswerMeaning::Kind::kWrongPid) return SendRequest(adapter_.SpeedRequest());
  if (meaning.kind == AnswerMeaning::Kind::kChannels) {
    if (!polling_) return;
    outcome_.liveChanged = sampler_.TakeChannels(meaning.channels);
    outcome_.stored = true;
    return SendRequest(adapter_.SpeedRequest());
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
  // A full store's repeat goes once the capture has stopped (RepeatAfterFullStore).
  if (!outcome_.storeFull) SendRequest(adapter_.RepeatRequest());
}

LoopOutcome PollingLoop::RepeatAfterFullStore() {
  outcome_ = {};
  SendRequest(adapter_.RepeatRequest());
  return std::exchange(outcome_, {});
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
  adapter_.SetPhase(LinkPhase::kManualCommand);
  pollInFlight_ = false;
  outcome_.written = std::string(command) + "\r";
  requests_.Send(outcome_.written);
}

LoopOutcome PollingLoop::ReturnToReadyWhenIdle() {
  outcome_ = {};
  BackToReady();
  return std::exchange(outcome_, {});
}

LoopOutcome PollingLoop::LineFree() {
  outcome_ = {};
  GoOn();
  return std::exchange(outcome_, {});
}

void PollingLoop::BackToReady() {
  if (adapter_.Phase() != LinkPhase::kObserving || polling_ || requests_.InFlight()) return;
  adapter_.SetPhase(LinkPhase::kReady);
  outcome_.readyAgain = true;
}

// While a manual command waits, the loop's next request gives way to it.
void PollingLoop::SendRequest(std::string_view request) {
  if (held_ && adapter_.Phase() == LinkPhase::kObserving) return;
  // The line wrote it already, on the prompt just handled.
  if (requests_.WrittenAhead()) {
    pollInFlight_ = true;
    return;
  }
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
  adapter_.HandleAnswer(answer);
  GoOn();
}

// One garbled or missing answer must not end a run: while observing, an
// answer after which no request went out is followed by the engine-speed
// request, which the interface's lone-CR repeats then carry on.
void PollingLoop::KeepPolling() {
  if (adapter_.Phase() == LinkPhase::kObserving && polling_ && !requests_.InFlight()) {
    SendRequest(adapter_.SpeedRequest());
  }
}

void PollingLoop::SendHeldCommand() {
  if (!held_ || requests_.InFlight()) return;
  const std::string command = std::move(*held_);
  held_.reset();
  SendManual(command);
}

// After a manual command that waited for the loop, or once a chip that
// restarted is set up again, the loop goes on.
void PollingLoop::ResumePolling() {
  if (!adapter_.HoldsWhileBusy() || !polling_ || adapter_.Phase() != LinkPhase::kReady) return;
  adapter_.SetPhase(LinkPhase::kObserving);
  SendRequest(adapter_.FirstPollRequest());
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
    return GoOn();
  }
  if (adapter_.TakesSilence()) {
    requests_.Answered();
    pollInFlight_ = false;
    return adapter_.FollowSilence();
  }
  if (resyncInFlight_) {
    resyncInFlight_ = false;
    outOfStep_ = true;
  }
  const std::string request = RequestName();
  if (adapter_.Phase() == LinkPhase::kConnecting) {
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
  switch (adapter_.Phase()) {
    case LinkPhase::kManualCommand:
      ReportSilence("la commande manuelle " + request);
      adapter_.SetPhase(LinkPhase::kReady);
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
  adapter_.HandleAnswer(answer);
  log_.Append("Réponse à " + request + " arrivée après son délai : ignorée.");
  if (!requestSent.empty()) {
    // The line repeated the request on this prompt: that one is in flight.
    requests_.SentAhead(requestSent);
    pollInFlight_ = true;
  }
  GoOn();
}

// The line is free again: what waited for it goes out.
void PollingLoop::GoOn() {
  SendHeldCommand();
  KeepPolling();
  BackToReady();
  ResumePolling();
}

std::string PollingLoop::RequestName() const {
  return requests_.LastRequest().empty() ? std::string("CR (répétition)")
                                         : std::string(requests_.LastRequest());
}

void PollingLoop::ReportSilence(std::string_view what) {
  if (std::exchange(silent_, true)) return;
  log_.Append("Pas de réponse de l'interface à " + std::string(what) + ".");
}
