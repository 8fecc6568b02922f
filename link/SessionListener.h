#pragma once

#include <cstdint>
#include <string_view>

// What the serial session hands on to the program.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // The port has just opened: the interface can be reset.
  virtual void PortOpened() = 0;
  // One complete answer: every byte received up to and including the prompt,
  // when the prompt was read, on the session's steady clock, and the request
  // the line already wrote on it (empty: none).
  virtual void AnswerReceived(std::string_view answer, std::int64_t arrivalSteadyUs,
                              std::string_view requestSent) = 0;
  // What was received since the last prompt, after each read that brought
  // bytes (an exchange without a prompt, as a speed change's handshake).
  virtual void UnfinishedAnswer(std::string_view /*received*/) {}
  // The device went away: nothing more will come from it.
  virtual void LinkLost() = 0;
  // A line error: true when the listener has told it in the log itself.
  virtual bool ExplainLineError() { return false; }
};
