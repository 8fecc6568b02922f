#include "bench/ProgramOrigin.h"

#include "bench/Monotonic.h"

ClockOffset ProgramOrigin::Measure(const Clock& clock) {
  ClockOffset origin;
  for (int i = 0; i < kReadings; ++i) {
    const std::int64_t before = Monotonic::NowUs();
    const std::int64_t steady = clock.SteadyMicroseconds();  // truncated to the µs
    const std::int64_t after = Monotonic::NowUs();
    origin.Narrow(before - steady - 1, after - steady);
  }
  return origin;
}
