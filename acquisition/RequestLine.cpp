#include "acquisition/RequestLine.h"

void RequestLine::Send(std::string_view text) {
  line_.DisarmRepeat();
  line_.Send(text);
  Track(text);
}

void RequestLine::SentAhead(std::string_view text) {
  Track(text);
  writtenAhead_ = true;
}

void RequestLine::Track(std::string_view text) {
  inFlight_ = true;
  givenUp_ = false;
  lastRequest_ = std::string(text.substr(0, text.find('\r')));
  ++deadline_;
  const int deadline = deadlineMs_ ? deadlineMs_(text) : 0;
  if (watchdog_ == nullptr) return;
  if (deadline > 0) {
    watchdog_->Start(deadline);
  } else {
    watchdog_->Stop();
  }
}

void RequestLine::GiveUp(int graceMs) {
  givenUp_ = true;
  ++deadline_;
  if (watchdog_ != nullptr) watchdog_->Start(graceMs);
}

void RequestLine::Answered() {
  inFlight_ = false;
  givenUp_ = false;
  writtenAhead_ = false;
  ++deadline_;
  if (watchdog_ != nullptr) watchdog_->Stop();
}
