#include "common/DateTime.h"

#include <cmath>

TimeOfDay DecodeSpan(std::int64_t milliseconds) {
  std::int64_t ms = milliseconds < 0 ? -milliseconds : milliseconds;
  ms %= static_cast<std::int64_t>(kMillisecondsPerDay);
  TimeOfDay t;
  t.millisecond = static_cast<int>(ms % 1000);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.hour = static_cast<int>(ms / 3600000);
  return t;
}

std::int64_t RoundToMilliseconds(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}
