#pragma once

// The channels a link records besides engine speed, as the car said it
// supports them at set-up: one flag for each channel of common/ChannelTable.h.
struct RecordedChannels {
  bool vehicleSpeed = false;
  bool throttle = false;
  bool intakeAir = false;
  bool baro = false;
  bool coolant = false;

  // True when it records any channel of the table besides engine speed.
  bool Any() const;
};
