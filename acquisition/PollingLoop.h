#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "acquisition/LoopOutcome.h"
#include "acquisition/RequestLine.h"
#include "acquisition/SpeedSampler.h"
#include "adapter/AdapterDialogue.h"
#include "common/LinkCounters.h"
#include "common/LinkFacts.h"
#include "common/LinkPhase.h"
#include "common/SessionLog.h"

// The polling loop, the one place a request of the loop is decided and
// sent: the first request, the repeat after each engine-speed answer, the
// request again after an answer that no request followed, and the resume
// once a chip that restarted is set up again. Through the request line it
// knows whether any request is in flight; it holds a manual command for an
// interface that must not be interrupted, counts the poll answers of a
// capture that gave no sample, and decides what a request whose prompt
// never came leaves behind: after its deadline the line is left alone for
// kLateGraceMs, and a prompt that comes then is the given-up request's,
// traced and dropped, so that every answer taken is its own request's.
// After such a grace, an answer taken without its prompt, or a request the
// interface dropped on a byte that came while it was busy, the line may be
// out of step with the interface (a prompt still to come, the rest of a
// request running as a command): for an interface that must not be
// interrupted, the next full request then goes out only after a lone CR,
// which leaves nothing behind and whose one prompt brings the line back in
// step; its answer is traced and dropped.
// Besides the dialogues' own set-up steps, it is the one that moves the
// link's phase; it gathers what the answers established about the link.
// It acts on nothing above it: each handling returns what happened (a
// LoopOutcome) for the core to act on.
class PollingLoop {
 public:
  static constexpr int kLateGraceMs = 1000;

  PollingLoop(AdapterDialogue& adapter, RequestLine& requests, SessionLog& log,
              LinkCounters& counters, SpeedSampler& sampler);

  // "Observer": the phase moves to observing and the first request goes out.
  void Start();
  // The loop stops asking; the request in flight is still answered.
  void Halt();
  // The session ended: the phase moves to idle.
  void LinkClosed();
  // The link taken as proved without an interface.
  void ForceReady();
  // Every complete answer from the line, with when its prompt was read (none:
  // now) and the request the line already wrote on it (empty: none).
  LoopOutcome HandleAnswer(std::string_view answer,
                           std::optional<std::int64_t> arrivalSteadyUs = std::nullopt,
                           std::string_view requestSent = {});
  // What the loop does with an answer's meaning: engine speeds to the
  // sampler, the repeat after them.
  LoopOutcome Take(const AnswerMeaning& meaning);
  void SendManualCommand(std::string_view command);
  // A new connection: a held command is dropped, nothing is in flight, the
  // last link's facts are forgotten.
  void Forget();
  // The request in flight passed its deadline (or its grace after that),
  // with the bytes received since it (an answer whose prompt was lost);
  // linkLost when the set-up cannot go on and the session must end.
  LoopOutcome RequestTimedOut(std::string_view unfinished);
  // Back to ready once stopped and the last request is answered.
  LoopOutcome ReturnToReadyWhenIdle();
  // Once the core acted on a return to ready: what waited for the line goes.
  LoopOutcome LineFree();
  // Once a full store stopped the capture: the repeat the last answer
  // called for still goes out, and is answered before the link is ready.
  LoopOutcome RepeatAfterFullStore();

  bool polling() const { return polling_; }
  bool RequestPending() const { return requests_.InFlight(); }
  int Deadline() const { return requests_.Deadline(); }
  int rejectedAnswers() const { return rejected_; }
  void ClearRejected() { rejected_ = 0; }
  // The interface, standard, protocol and set-up's end the answers
  // established since the connection began.
  const LinkFacts& link() const { return link_; }

 private:
  void Handle(std::string_view answer, std::optional<std::int64_t> arrivalSteadyUs,
              std::string_view requestSent);
  void TakeMeaning(const AnswerMeaning& meaning);
  void TimedOut(std::string_view unfinished);
  void BackToReady();
  void SendRequest(std::string_view request);
  void SendManual(std::string_view command);
  void KeepPolling();
  void SendHeldCommand();
  void ResumePolling();
  void ReportSilence(std::string_view what);
  void LateAnswer(std::string_view answer, std::string_view requestSent);
  void InStep(std::string_view answer);
  void GoOn();
  std::string RequestName() const;
  void ArmRepeat(std::string_view answer, const AnswerMeaning& meaning);

  AdapterDialogue& adapter_;
  RequestLine& requests_;
  SessionLog& log_;
  LinkCounters& counters_;
  SpeedSampler& sampler_;
  LoopOutcome outcome_;  // what the handling going on led to
  bool polling_ = false;
  bool pollInFlight_ = false;    // the request in flight is the loop's own
  bool silent_ = false;          // a deadline passed since the last answer
  bool outOfStep_ = false;       // the line may be out of step (see above)
  bool resyncInFlight_ = false;  // the lone CR that brings it back in step
  int rejected_ = 0;
  std::optional<std::string> held_;
  LinkFacts link_;
};
