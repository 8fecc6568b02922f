#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/PullFinder.h"
#include "analysis/TorqueCurve.h"
#include "common/ChannelStore.h"
#include "common/TRpmSample.h"

// A point of engine speed against the seconds since the pull began.
struct SpeedPoint {
  double seconds = 0.0;
  double rpm = 0.0;
};

// A channel's value against the seconds since the pull began.
struct ChannelPoint {
  double seconds = 0.0;
  double value = 0.0;
};

// What the run view draws of one run: its engine speed against the time
// since its pull began (so that runs lie over one another from their pull's
// start), and its relative torque and power over the pull against engine
// speed. A run without a pull is drawn from its first sample, with no torque.
// Where its exchanges read them, its throttle (%) and vehicle speed (km/h)
// against the same time.
struct PullCurves {
  std::string name;
  std::vector<SpeedPoint> speed;
  std::vector<ChannelPoint> throttle;
  std::vector<ChannelPoint> vehicleSpeed;
  TorqueCurve torque;
  bool pullFound = false;
};

// The samples from `from` to `to` seconds as a pull's span; none when fewer
// than two lie there.
std::optional<FoundPull> SpanBetween(std::span<const TRpmSample> samples, double from, double to);

// pull: the span to take (the interval chosen); none: the pull found in the
// run (with its throttle, as the window offers it). channels: the run's
// exchanges, whose throttle and speed are drawn.
PullCurves CurvesOf(std::string name, std::span<const TRpmSample> samples,
                    std::optional<FoundPull> pull = std::nullopt,
                    std::span<const ChannelStore::Row> channels = {});
