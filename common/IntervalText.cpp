#include "common/IntervalText.h"

#include "common/FormatFloatGeneral.h"

namespace {

// Seconds cut to whole milliseconds, truncated toward zero.
double WholeMilliseconds(float seconds) {
  return static_cast<int>(1000.0 * seconds) / 1000.0;
}

}  // namespace

std::string IntervalText(const SelectedInterval& interval, char decimalSeparator) {
  return FormatFloatGeneral(WholeMilliseconds(interval.selStart), decimalSeparator) + "s -> " +
         FormatFloatGeneral(WholeMilliseconds(interval.selEnd), decimalSeparator) + "s";
}
