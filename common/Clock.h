#pragma once

#include <cstdint>

#include "common/DateTime.h"

// The clock: local date-time for recorded moments, and a steady clock for
// elapsed spans, so a change of the wall clock cannot bend a span.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() const = 0;
  virtual std::int64_t SteadyMicroseconds() const = 0;
};
