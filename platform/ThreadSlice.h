#pragma once

#include <cstdint>

// The scheduler's time slice of the calling thread. A thread that wakes with
// a slice shorter than that of the thread running on its processor goes
// first, where with the usual slice (a few ms) it may wait for the other's
// to end.
class ThreadSlice {
 public:
  static constexpr std::uint64_t kShortNs = 100'000;    // the shortest a thread may ask
  static constexpr std::uint64_t kLongNs = 20'000'000;  // longer than any usual slice

  // Asks for the short or the long slice and leaves the policy and the nice
  // value as they are; false where it was not given (a thread outside the
  // fair policies is left alone).
  static bool AskShort();
  static bool AskLong();
  // The slice the kernel reports for the calling thread, in ns; 0 where it
  // does not tell.
  static std::uint64_t Current();
};
