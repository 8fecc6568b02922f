#pragma once

#include <string>

#include "common/SelectedInterval.h"

// The selected interval as the window shows it: both bounds in whole
// milliseconds (truncated), "0,998s -> 9,5s".
std::string IntervalText(const SelectedInterval& interval, char decimalSeparator);
