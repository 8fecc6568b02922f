#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/PullFinder.h"
#include "common/ChannelStore.h"
#include "common/TRpmSample.h"

// The throttle readings among a run's exchanges; none where it did not read it.
std::vector<ThrottleSample> ThrottleOf(std::span<const ChannelStore::Row> exchanges);

// The pull of a run, found the one way the window offers it and the curves
// align it: with the run's throttle where its exchanges read it, else from
// engine speed alone.
std::optional<FoundPull> FindRunPull(std::span<const TRpmSample> samples,
                                     std::span<const ChannelStore::Row> exchanges);
