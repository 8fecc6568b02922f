#include "sim/wire/WireTransmitter.h"

#include <algorithm>
#include <utility>

std::int64_t WireTransmitter::Send(std::string_view bytes, std::int64_t atUs, bool lineError) {
  for (char c : bytes) {
    freeUs_ = std::max(freeUs_, atUs) + byteUs_;
    queue_.push_back({c, freeUs_, byteUs_, lineError});
    lineError = false;
    last_ = c;
  }
  return freeUs_;
}

std::string WireTransmitter::Take(std::int64_t nowUs) {
  std::string out;
  for (const Delivered& byte : TakeTimed(nowUs)) out += byte.value;
  return out;
}

std::vector<WireTransmitter::Delivered> WireTransmitter::TakeTimed(std::int64_t nowUs) {
  std::vector<Delivered> out;
  while (!queue_.empty() && queue_.front().dueUs <= nowUs) {
    const Byte& byte = queue_.front();
    out.push_back({byte.value, byte.dueUs, byte.dueUs - byte.byteUs});
    if (queue_.front().lineError) ++lineErrors_;
    queue_.pop_front();
  }
  return out;
}

int WireTransmitter::TakeLineErrors() {
  return std::exchange(lineErrors_, 0);
}
