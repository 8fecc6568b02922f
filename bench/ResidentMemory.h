#pragma once

#include <cstdint>

// The process's resident memory, from /proc/self/statm.
struct ResidentMemory {
  static std::int64_t Bytes();
};
