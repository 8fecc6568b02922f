#include "bench/HostSteal.h"

#include <unistd.h>

#include <fstream>
#include <string>

// The first line: "cpu  user nice system idle iowait irq softirq steal ...",
// in clock ticks.
double HostSteal::TotalMs() {
  std::ifstream stat("/proc/stat");
  std::string label;
  long long ticks[8] = {};
  stat >> label;
  for (long long& t : ticks) stat >> t;
  if (!stat || label != "cpu") return 0.0;
  return static_cast<double>(ticks[7]) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}
