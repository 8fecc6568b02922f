#pragma once

#include <optional>
#include <span>

#include "common/ChannelStore.h"
#include "common/TRpmSample.h"

// The force that slows the car on the road, F(v) = F0 + F2·v² (N, v in
// m/s), fitted from a coast-down: rolling resistance in F0, air drag in F2.
struct RoadLoad {
  double f0N = 0.0;
  double f2NPerMps2 = 0.0;
  double fromKmh = 0.0;  // the coast's speeds
  double toKmh = 0.0;
  double seconds = 0.0;  // its length

  double ForceN(double speedMps) const { return f0N + f2NPerMps2 * speedMps * speedMps; }
};

// The longest stretch of a run where the vehicle speed falls while the
// engine idles (below 1200 rpm: declutched or in neutral), at least 5 s
// long; F0 and F2 fitted by least squares from m·(1 + inertia)·dv/dt, dv/dt
// from a local fit of the whole-km/h readings. None where the run holds no
// such stretch.
std::optional<RoadLoad> CoastDownLoad(std::span<const TRpmSample> samples,
                                      std::span<const ChannelStore::Row> channels,
                                      double effectiveMassKg);
