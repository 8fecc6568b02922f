#pragma once

#include <vector>

#include "SimProcess.h"

// How long after polling began the car still cost the window a NO DATA,
// from the simulator's truth: the time from the first poll (the exchange
// after the last bitmap) to the prompt of the last NO DATA. 0 when none came.
double NoDataForSeconds(const std::vector<TruthRecord>& truth);
