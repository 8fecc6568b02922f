#pragma once

#include <string_view>

#include "adapter/AnswerMeaning.h"
#include "common/LinkPhase.h"

// One adapter family's side of the session: how the interface and the bus
// are brought up, what its answers mean, and the requests of the polling
// loop. The dialogue sends only its own set-up requests; every request of
// the polling loop goes out from the loop. The phase is the loop's: the
// dialogue is handed it with each answer and moves only its own set-up
// steps, reporting where the set-up stands in what the answer meant.
class AdapterDialogue {
 public:
  virtual ~AdapterDialogue() = default;
  // The port has just opened: reset the interface.
  virtual void Start() = 0;
  // One complete answer (every byte received up to and including the
  // prompt), in the phase the polling loop has the link at: traced,
  // handled, and what it meant: its channel values, the link facts it
  // established, the set-up's end or its new beginning.
  virtual AnswerMeaning HandleAnswer(std::string_view answer, LinkPhase phase) = 0;
  // The session ended: what the dialogue learnt is forgotten.
  virtual void End() = 0;
  // The polling loop's requests: its first, which begins the polling again
  // from its start, the one sent after an answer that no request followed,
  // and the repeat after each engine-speed answer.
  virtual std::string_view StartPolling() = 0;
  virtual std::string_view SpeedRequest() const = 0;
  virtual std::string_view RepeatRequest() const = 0;
  // True when the request after the next goes out as the next one does:
  // only then may the line write it on its own when the next answer comes.
  virtual bool NextRepeats() const { return true; }
  // Whether channels besides engine speed are asked at the next set-up;
  // families that have none ignore it.
  virtual void SetChannelsWanted(bool /*wanted*/) {}
  // True when no byte may be sent while a request is in flight: the
  // interface would abandon the request.
  virtual bool HoldsWhileBusy() const = 0;
  // How long the request just sent, in that phase, may wait for its prompt
  // before the interface is taken as silent; 0: it waits as long as it takes.
  virtual int AnswerDeadlineMs(LinkPhase phase, std::string_view request) const = 0;
  // What was received since the last prompt: an exchange without a prompt
  // (a speed change's handshake) is followed byte by byte.
  virtual void UnfinishedAnswer(std::string_view /*received*/) {}
  // What to send as the session ends (an interface left at another speed
  // than its own is reset to it); empty: nothing.
  virtual std::string_view LeavingRequest() const { return {}; }
  // The line reported an error (bytes read wrong) since the last answer.
  virtual void NoteLineError() {}
  // True when the dialogue itself deals with the silence of the request in
  // flight (a speed change that did not hold, a chip gone back to its
  // default speed); FollowSilence then sends what comes next, and says
  // kBegunAgain when that is a new set-up.
  virtual bool TakesSilence() const { return false; }
  virtual LinkSetup FollowSilence() { return LinkSetup::kUnderWay; }
};
