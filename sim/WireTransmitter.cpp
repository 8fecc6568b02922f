#include "sim/WireTransmitter.h"

#include <algorithm>
#include <utility>

std::int64_t WireTransmitter::Send(std::string_view bytes, std::int64_t atUs, bool lineError) {
  for (char c : bytes) {
    freeUs_ = std::max(freeUs_, atUs) + byteUs_;
    queue_.push_back({c, freeUs_, lineError});
    lineError = false;
    last_ = c;
  }
  return freeUs_;
}

std::string WireTransmitter::Take(std::int64_t nowUs) {
  std::string out;
  while (!queue_.empty() && queue_.front().dueUs <= nowUs) {
    out += queue_.front().value;
    if (queue_.front().lineError) ++lineErrors_;
    queue_.pop_front();
  }
  return out;
}

int WireTransmitter::TakeLineErrors() {
  return std::exchange(lineErrors_, 0);
}
