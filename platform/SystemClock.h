#pragma once

#include <QElapsedTimer>

#include "common/Clock.h"

// The local clock as a day count, and Qt's monotonic clock for spans.
class SystemClock : public Clock {
 public:
  SystemClock();
  TDateTime Now() const override;
  std::int64_t SteadyMicroseconds() const override;

 private:
  QElapsedTimer steady_;
};
