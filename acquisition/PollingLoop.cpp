#include "acquisition/PollingLoop.h"

#include "common/Win1252.h"

PollingLoop::PollingLoop(AdapterDialogue& adapter, CommandSender& line, SessionLog& log,
                         LinkCounters& counters, SpeedSampler& sampler)
    : adapter_(adapter), line_(line), log_(log), counters_(counters), sampler_(sampler) {}

void PollingLoop::Start() {
  polling_ = true;
  adapter_.SetPhase(LinkPhase::kObserving);
  SendRequest(adapter_.FirstPollRequest());
}

void PollingLoop::HandleAnswer(std::string_view answer) {
  pending_ = false;
  const bool capturing = sampler_.capturing();
  const bool stored = Take(adapter_.HandleAnswer(answer));
  if (capturing && sampler_.capturing() && !stored) ++rejected_;
  KeepPolling();
  ReturnToReadyWhenIdle();
  SendHeldCommand();
  ResumePolling();
}

bool PollingLoop::Take(const AnswerMeaning& meaning) {
  if (meaning.kind == AnswerMeaning::Kind::kWrongPid) {
    SendRequest(adapter_.SpeedRequest());
    return false;
  }
  if (!polling_ || meaning.kind != AnswerMeaning::Kind::kEngineSpeed) return false;
  AddCount(counters_.speedAnswers, 1);
  SpeedSampler::Result result = SpeedSampler::Result::kShown;
  if (meaning.rpm) {
    result = sampler_.Take(*meaning.rpm);
  } else {
    // A corrupted answer is reported and polling goes on.
    log_.Append("'0x" + meaning.field + "' n'est pas une valeur entière correcte");
  }
  if (result == SpeedSampler::Result::kStoreFull && events_ != nullptr) events_->StoreFull();
  SendRequest(adapter_.RepeatRequest());
  return result != SpeedSampler::Result::kShown;
}

// An interface that abandons a request on any byte gets the command once
// the request in flight is answered.
void PollingLoop::SendManualCommand(std::string_view command) {
  if (adapter_.HoldsWhileBusy() && pending_) {
    held_ = std::string(command);
    return;
  }
  SendManual(command);
}

void PollingLoop::SendManual(std::string_view command) {
  log_.Append("Envoi de commande >" + Win1252ToUtf8(command));
  adapter_.SetPhase(LinkPhase::kManualCommand);
  line_.Send(std::string(command) + "\r");
}

void PollingLoop::ReturnToReadyWhenIdle() {
  if (adapter_.Phase() != LinkPhase::kObserving || polling_ || pending_) return;
  adapter_.SetPhase(LinkPhase::kReady);
  // "Démarrer" clicked while the last answer was still on its way.
  if (events_ != nullptr) events_->ReadyAgain();
}

// While a manual command waits, the loop's next request gives way to it.
void PollingLoop::SendRequest(std::string_view request) {
  if (held_ && adapter_.Phase() == LinkPhase::kObserving) return;
  line_.Send(request);
  pending_ = true;
}

// One garbled or missing answer must not end a run: while observing, an
// answer after which no request went out is followed by the engine-speed
// request, which the interface's lone-CR repeats then carry on.
void PollingLoop::KeepPolling() {
  if (adapter_.Phase() == LinkPhase::kObserving && polling_ && !pending_) {
    SendRequest(adapter_.SpeedRequest());
  }
}

void PollingLoop::SendHeldCommand() {
  if (!held_ || pending_) return;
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
