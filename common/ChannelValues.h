#pragma once

#include <optional>

// The channel values one answer carried, each in the unit it is kept in;
// none where the answer did not carry that channel. One field for each
// channel of common/ChannelTable.h, which decodes and reads them.
struct ChannelValues {
  std::optional<int> engineSpeed;   // rpm (PID 0C)
  std::optional<int> vehicleSpeed;  // km/h (PID 0D)
  std::optional<double> throttle;   // % of full travel (PID 11)
  std::optional<int> intakeAir;     // intake air temperature, °C (PID 0F)
  std::optional<int> baro;          // barometric pressure, kPa (PID 33)
  std::optional<int> coolant;       // coolant temperature, °C (PID 05)
};
