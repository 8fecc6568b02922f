#pragma once

#include <optional>
#include <span>

#include "analysis/PullFinder.h"
#include "analysis/WheelPower.h"
#include "common/ChannelStore.h"
#include "common/TRpmSample.h"

// Declutched, the engine no longer turns with the wheels: the coast-down's
// mass carries the wheels' and shafts' inertia only.
constexpr double kCoastInertiaPct = 3.0;

// The wheel power of a run over a span, the pull found in it (by its
// throttle where read) where none is given; with the road load of the
// run's coast-down, where it holds one, in place of Crr and Cd·A.
WheelPowerCurve RunPower(std::span<const TRpmSample> run, std::optional<FoundPull> span,
                         std::span<const ChannelStore::Row> channels,
                         const VehicleSettings& vehicle);
