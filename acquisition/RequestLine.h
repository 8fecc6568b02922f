#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/Alarm.h"
#include "common/SerialLine.h"

// The line as every request goes out on it: it knows whether a request is
// in flight (sent, its prompt not yet back), and holds each one to the
// deadline the adapter gives it in the link's phase, ringing the watchdog
// when it passes. A
// request given up at its deadline stays in flight for a grace: its prompt
// may still come, and no other request goes out before it or the grace's end.
class RequestLine : public SerialLine {
 public:
  RequestLine(SerialLine& line, Alarm* watchdog) : line_(line), watchdog_(watchdog) {}

  // The deadline of a request as it goes out, given its text, in
  // milliseconds; 0 (or none set): it waits as long as it takes.
  void SetDeadline(std::function<int(std::string_view request)> deadlineMs) {
    deadlineMs_ = std::move(deadlineMs);
  }

  // Writes the request. The line's own repeat is disarmed first: armed for
  // the answer before, it must not answer this request's prompt too.
  void Send(std::string_view text) override;
  void SetLineSpeed(int baudRate) override { line_.SetLineSpeed(baudRate); }
  bool HasLineSpeed() const override { return line_.HasLineSpeed(); }
  int LineSpeed() const override { return line_.LineSpeed(); }
  bool MayRaiseSpeed() const override { return line_.MayRaiseSpeed(); }
  bool TakesLineSpeed(int baudRate) const override { return line_.TakesLineSpeed(baudRate); }
  void ArmRepeat(const RepeatShape& shape) override { line_.ArmRepeat(shape); }
  void DisarmRepeat() override { line_.DisarmRepeat(); }
  // The line wrote this request itself on the prompt just answered: it is in
  // flight, and nothing else is written until its prompt.
  void SentAhead(std::string_view text);
  bool WrittenAhead() const { return writtenAhead_; }

  // The prompt came back, or the request is given up.
  void Answered();
  bool InFlight() const { return inFlight_; }
  // The deadline passed: the request waits graceMs more for a late prompt.
  void GiveUp(int graceMs);
  bool GivenUp() const { return givenUp_; }
  // The text of the request in flight, without its CR, for the log.
  std::string_view LastRequest() const { return lastRequest_; }
  // Changes whenever the watchdog is set or stopped: a ring is the deadline
  // set last only while it stays the same.
  int Deadline() const { return deadline_; }

 private:
  SerialLine& line_;
  Alarm* watchdog_;
  std::function<int(std::string_view)> deadlineMs_;
  bool inFlight_ = false;
  bool givenUp_ = false;
  std::string lastRequest_;
  bool writtenAhead_ = false;
  int deadline_ = 0;

  void Track(std::string_view text);
};
