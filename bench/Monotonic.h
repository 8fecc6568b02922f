#pragma once

#include <time.h>

#include <cstdint>

// CLOCK_MONOTONIC, the clock the simulator's and the program's steady clocks
// both count on; it is the common origin of their time stamps.
struct Monotonic {
  static std::int64_t NowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
  }
};
