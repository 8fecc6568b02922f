#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The chip's serial output: bytes leave one after another, each taking its
// wire time, and become readable once their last bit is through.
class WireTransmitter {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  explicit WireTransmitter(std::int64_t byteUs) : byteUs_(byteUs) {}

  // Queues bytes to start no earlier than atUs; returns when the last is
  // through. A line error, if flagged, comes with the first byte.
  std::int64_t Send(std::string_view bytes, std::int64_t atUs, bool lineError = false);
  // A byte through, when its first and last bits were.
  struct Delivered {
    char value;
    std::int64_t dueUs;
    std::int64_t startUs;
  };

  // The bytes through by then, taken off the queue.
  std::string Take(std::int64_t nowUs);
  // The same, each with its time.
  std::vector<Delivered> TakeTimed(std::int64_t nowUs);
  // The line errors among the bytes taken since the last call.
  int TakeLineErrors();
  // When the next queued byte is through, or kNever.
  std::int64_t NextDueUs() const { return queue_.empty() ? kNever : queue_.front().dueUs; }
  // When the next queued byte's first bit goes out, or kNever.
  std::int64_t NextStartUs() const {
    return queue_.empty() ? kNever : queue_.front().dueUs - queue_.front().byteUs;
  }
  // The bytes queued from now on take that long each (a new serial speed).
  void SetByteUs(std::int64_t byteUs) { byteUs_ = byteUs; }
  // The last byte queued ('\0' before any): tells whether a line is open.
  char LastQueued() const { return last_; }
  std::int64_t ByteUs() const { return byteUs_; }

 private:
  struct Byte {
    char value;
    std::int64_t dueUs;
    std::int64_t byteUs;
    bool lineError;
  };

  std::int64_t byteUs_;
  std::deque<Byte> queue_;
  std::int64_t freeUs_ = std::numeric_limits<std::int64_t>::min();
  char last_ = '\0';
  int lineErrors_ = 0;
};
