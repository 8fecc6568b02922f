#pragma once

#include "analysis/VehicleSettings.h"
#include "chart/IntervalSelection.h"
#include "common/ChannelStore.h"
#include "common/SampleStore.h"
#include "common/SelectedInterval.h"
#include "common/SessionLog.h"

// Once a run is drawn, the full-load pull found in it is offered as the
// interval, said in the log with its relative torque's peaks; where none is
// found the log says so and no interval is left from an earlier run. Where
// the run's exchanges read the throttle, the pull is where it is wide open.
// Where the wheel power can be had (vehicle speed recorded, or the speed at
// 1000 rpm given), its peaks follow.
class PullOffer {
 public:
  PullOffer(const SampleStore& store, const ChannelStore& channels, IntervalSelection& selection,
            SessionLog& log, char decimalSeparator);

  void Offer();
  // The rpm of the highest relative torque and power over the interval.
  // and the wheel power's peaks, from the car's settings.
  void DescribeTorque(const SelectedInterval& interval);
  void SetVehicle(const VehicleSettings& vehicle) { vehicle_ = vehicle; }

 private:
  const SampleStore& store_;
  const ChannelStore& channels_;
  IntervalSelection& selection_;
  SessionLog& log_;
  char separator_;
  VehicleSettings vehicle_;
};
