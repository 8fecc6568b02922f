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

// The polling loop. It owns the link's phase: connecting until the
// dialogue reports its set-up ended, ready, observing while polled, a
// manual command's, idle once the session ended; the dialogue is handed it
// with each answer. Each handling (of an answer, a silence, a stop) ends in
// Next, the one place that decides what the loop writes: nothing while a
// request is in flight, the return to ready once stopped, a manual command
// that waited for an interface that must not be interrupted, the first
// request of the polling, or the request the answer called for (the repeat
// after an engine-speed answer, the engine-speed request otherwise); every
// one goes out through Write. It also arms the line's own repeat of that
// request, which the line writes on the next prompt of the same shape.
// It counts the poll answers of a capture that gave no sample, and decides
// what a request whose prompt never came leaves behind: after its deadline
// the line is left alone for kLateGraceMs, and a prompt that comes then is
// the given-up request's, traced and dropped, so that every answer taken is
// its own request's. After such a grace, an answer taken without its
// prompt, or a request the interface dropped on a byte that came while it
// was busy, the line may be out of step with the interface (a prompt still
// to come, the rest of a request running as a command): for an interface
// that must not be interrupted, the next full request then goes out only
// after a lone CR, which leaves nothing behind and whose one prompt brings
// the line back in step; its answer is traced and dropped.
// It gathers what the answers established about the link, and acts on
// nothing above it: each handling returns what happened (a LoopOutcome)
// for the core to act on.
class PollingLoop {
 public:
  static constexpr int kLateGraceMs = 1000;

  PollingLoop(AdapterDialogue& adapter, RequestLine& requests, SessionLog& log,
              LinkCounters& counters, SpeedSampler& sampler);

  // The port is open: the dialogue sets the interface up.
  void Connecting() { phase_ = LinkPhase::kConnecting; }
  // "Observer": the phase moves to observing and the first request goes out.
  void Start();
  // The loop stops asking; the request in flight is still answered.
  void Halt();
  // The session ended: the phase moves to idle, the dialogue forgets it.
  void LinkClosed();
  // The link taken as proved without an interface.
  void ForceReady();
  // Every complete answer from the line, with when its prompt was read (none:
  // now) and the request the line already wrote on it (empty: none).
  LoopOutcome HandleAnswer(std::string_view answer,
                           std::optional<std::int64_t> arrivalSteadyUs = std::nullopt,
                           std::string_view requestSent = {});
  // What the loop does with the meaning of an answer just come: engine
  // speeds to the sampler, the repeat after them.
  LoopOutcome Take(const AnswerMeaning& meaning);
  void SendManualCommand(std::string_view command);
  // A new connection: a held command is dropped, nothing is in flight, the
  // last link's facts are forgotten.
  void Forget();
  // The request in flight passed its deadline (or its grace after that),
  // with the bytes received since it (an answer whose prompt was lost);
  // linkLost when the set-up cannot go on and the session must end.
  LoopOutcome RequestTimedOut(std::string_view unfinished);
  // Once the core stopped the capture, or acted on a full store or a return
  // to ready: what waited for the line goes, and a loop stopped with nothing
  // in flight is ready again. After a full store the repeat the last answer
  // called for still goes out, and is answered before the link is ready.
  LoopOutcome LineFree();

  LinkPhase phase() const { return phase_; }
  bool polling() const { return polling_; }
  bool RequestPending() const { return requests_.InFlight(); }
  int Deadline() const { return requests_.Deadline(); }
  int rejectedAnswers() const { return rejected_; }
  void ClearRejected() { rejected_ = 0; }
  // The interface, standard, protocol and set-up's end the answers
  // established since the connection began.
  const LinkFacts& link() const { return link_; }

 private:
  // What an answer calls for next while polled.
  enum class Call { kSpeed, kRepeat };

  void Handle(std::string_view answer, std::optional<std::int64_t> arrivalSteadyUs,
              std::string_view requestSent);
  bool Established(const LinkFacts& facts);
  void TakeMeaning(const AnswerMeaning& meaning);
  void TimedOut(std::string_view unfinished);
  void Next();
  void Poll();
  void Write(std::string_view request);
  void SendManual(std::string_view command);
  void ReportSilence(std::string_view what);
  void LateAnswer(std::string_view answer, std::string_view requestSent);
  void InStep(std::string_view answer);
  std::string RequestName() const;
  void ArmRepeat(std::string_view answer, const AnswerMeaning& meaning);

  AdapterDialogue& adapter_;
  RequestLine& requests_;
  SessionLog& log_;
  LinkCounters& counters_;
  SpeedSampler& sampler_;
  LoopOutcome outcome_;  // what the handling going on led to
  LinkPhase phase_ = LinkPhase::kIdle;
  bool polling_ = false;
  bool firstPending_ = false;    // polling (re)began: its first request is still to go
  Call call_ = Call::kSpeed;     // what the answer just handled called for
  bool owed_ = false;            // that request goes even though polling stopped
  bool pollInFlight_ = false;    // the request in flight is the loop's own
  bool silent_ = false;          // a deadline passed since the last answer
  bool outOfStep_ = false;       // the line may be out of step (see above)
  bool resyncInFlight_ = false;  // the lone CR that brings it back in step
  int rejected_ = 0;
  std::optional<std::string> held_;
  LinkFacts link_;
};
