#pragma once

#include <cstdint>
#include <vector>

// How long a simulated ELM327 listens for the ECUs' answers to one request
// (AT ST and AT AT). Times in microseconds.
//
// The chip waits up to AT ST (hh × 4 ms, default 32: 200 ms) for a first
// answer, else prints NO DATA. After each answer it waits for more:
//
//   mode  wait after an answer, never above AT ST   one ECU at 10 ms
//   AT0   AT ST                                     200 ms
//   AT1   2 × measured + 8 ms (the default)          28 ms
//   AT2   measured + 4 ms                            14 ms
//
// measured: the time from the request to its last answer, in the last
// request that got one. Until one did (after a reset or a protocol change)
// the adaptive modes wait AT ST. A response count ("010C1") prompts as soon
// as that many answers came: no wait at all.
class Elm327Timing {
 public:
  static constexpr int kDefaultTimeoutCode = 0x32;
  static constexpr std::int64_t kTimeoutStepUs = 4'000;

  // When the chip takes answers and prompts, counted from the request's end.
  struct Schedule {
    std::vector<std::int64_t> takenUs;  // the answers it prints, in order
    std::int64_t promptUs = 0;          // after the last one, or NO DATA
  };

  // Defaults: AT ST 32, AT1, nothing measured.
  void Reset() { *this = Elm327Timing{}; }
  void Forget() { measuredUs_ = -1; }
  // AT ST hh: 00 restores the default.
  void SetTimeoutCode(int code) { timeoutCode_ = code == 0 ? kDefaultTimeoutCode : code; }
  // AT AT0, AT1 or AT2.
  void SetMode(int mode) { mode_ = mode; }
  void Learn(std::int64_t lastAnswerUs) { measuredUs_ = lastAnswerUs; }

  std::int64_t TimeoutUs() const { return timeoutCode_ * kTimeoutStepUs; }
  // The wait after an answer for the next one.
  std::int64_t WaitUs() const;
  // answersUs: when each ECU's answer comes, in order; responseCount 0: none given.
  Schedule Plan(const std::vector<std::int64_t>& answersUs, int responseCount) const;

 private:
  int timeoutCode_ = kDefaultTimeoutCode;
  int mode_ = 1;
  std::int64_t measuredUs_ = -1;
};
