#include "bench/ResidentMemory.h"

#include <unistd.h>

#include <fstream>

std::int64_t ResidentMemory::Bytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}
