#pragma once

#include <cstdint>

// Local date-times as double-precision day counts; the fraction is the time of day.
using TDateTime = double;

constexpr double kMillisecondsPerDay = 86400000.0;

// A span in whole milliseconds split as a time of day: hours, minutes, seconds
// and milliseconds of its magnitude, whole days dropped.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

TimeOfDay DecodeSpan(std::int64_t milliseconds);

// Rounds a span given in seconds to the nearest whole millisecond.
std::int64_t RoundToMilliseconds(double seconds);
