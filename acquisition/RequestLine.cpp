#include "acquisition/RequestLine.h"

void RequestLine::Send(std::string_view text) {
  line_.Send(text);
  inFlight_ = true;
  lastRequest_ = std::string(text.substr(0, text.find('\r')));
  const int deadline = adapter_ != nullptr ? adapter_->AnswerDeadlineMs() : 0;
  if (watchdog_ == nullptr) return;
  if (deadline > 0) {
    watchdog_->Start(deadline);
  } else {
    watchdog_->Stop();
  }
}

void RequestLine::Answered() {
  inFlight_ = false;
  if (watchdog_ != nullptr) watchdog_->Stop();
}
