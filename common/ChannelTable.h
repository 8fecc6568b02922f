#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ChannelValues.h"
#include "common/RecordedChannels.h"

// What the program knows of each channel it reads (service 01): its PID, the
// data bytes its answer gives and the formula that turns them (A, B) into the
// value it keeps, its name in the session log, its unit, and its columns in a
// format 2 journal and in the CSV. The schedule, the parsers, the journal,
// the CSV, its reader and the live labels take what they need from here.
struct Channel {
  std::uint8_t pid;
  int dataBytes;
  std::string_view name;  // in the session log
  std::string_view unit;
  bool fast;  // asked beside engine speed at each exchange; the others now and then
  std::string_view journalColumn;
  std::string_view csvColumn;
  // The range of values its PID can carry, whole numbers but where noted.
  double low;
  double high;
  bool whole;
  bool RecordedChannels::*recorded;  // none for engine speed, always recorded
  // The formula: the value the data bytes A, B give, set in values.
  void (*decode)(ChannelValues& values, int a, int b);
  // Its value in values, as a number; none where they do not hold it.
  std::optional<double> (*value)(const ChannelValues& values);
  // Sets its value in values to a number within its range.
  void (*set)(ChannelValues& values, double number);
};

namespace channel_table {

inline constexpr int kTemperatureOffset = 40;  // °C = A - 40

template <typename T>
std::optional<double> AsDouble(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

}  // namespace channel_table

// Engine speed, PID 0C: (256 A + B) / 4 rpm, in every answer while observing.
inline constexpr Channel kEngineSpeedChannel = {
    0x0C,
    2,
    "régime",
    "rpm",
    true,
    "rpm",
    "rpm",
    0,
    16383,
    true,
    nullptr,
    [](ChannelValues& v, int a, int b) { v.engineSpeed = (a * 256 + b) / 4; },
    [](const ChannelValues& v) { return channel_table::AsDouble(v.engineSpeed); },
    [](ChannelValues& v, double n) { v.engineSpeed = static_cast<int>(n); }};

// The channels besides engine speed, in the order of the journal's and the
// CSV's columns.
inline constexpr std::array<Channel, 5> kChannels = {{
    {0x0D, 1, "vitesse", "km/h", true, "speed km/h", "speed_kmh", 0, 255, true,
     &RecordedChannels::vehicleSpeed, [](ChannelValues& v, int a, int) { v.vehicleSpeed = a; },
     [](const ChannelValues& v) { return channel_table::AsDouble(v.vehicleSpeed); },
     [](ChannelValues& v, double n) { v.vehicleSpeed = static_cast<int>(n); }},
    {0x11, 1, "papillon", "%", true, "throttle %", "throttle_pct", 0, 100, false,
     &RecordedChannels::throttle,
     [](ChannelValues& v, int a, int) { v.throttle = a * 100.0 / 255.0; },
     [](const ChannelValues& v) { return v.throttle; },
     [](ChannelValues& v, double n) { v.throttle = n; }},
    {0x0F, 1, "air admis", "°C", false, "intake air °C", "intake_air_c", -40, 215, true,
     &RecordedChannels::intakeAir,
     [](ChannelValues& v, int a, int) { v.intakeAir = a - channel_table::kTemperatureOffset; },
     [](const ChannelValues& v) { return channel_table::AsDouble(v.intakeAir); },
     [](ChannelValues& v, double n) { v.intakeAir = static_cast<int>(n); }},
    {0x33, 1, "pression atmosphérique", "kPa", false, "baro kPa", "baro_kpa", 0, 255, true,
     &RecordedChannels::baro, [](ChannelValues& v, int a, int) { v.baro = a; },
     [](const ChannelValues& v) { return channel_table::AsDouble(v.baro); },
     [](ChannelValues& v, double n) { v.baro = static_cast<int>(n); }},
    {0x05, 1, "liquide de refroidissement", "°C", false, "coolant °C", "coolant_c", -40, 215, true,
     &RecordedChannels::coolant,
     [](ChannelValues& v, int a, int) { v.coolant = a - channel_table::kTemperatureOffset; },
     [](const ChannelValues& v) { return channel_table::AsDouble(v.coolant); },
     [](ChannelValues& v, double n) { v.coolant = static_cast<int>(n); }},
}};

// The channel of that PID, engine speed among them; none for any other.
constexpr const Channel* ChannelOfPid(int pid) {
  if (pid == kEngineSpeedChannel.pid) return &kEngineSpeedChannel;
  for (const Channel& c : kChannels) {
    if (c.pid == pid) return &c;
  }
  return nullptr;
}

// True when values hold any channel besides engine speed.
inline bool AnyChannel(const ChannelValues& values) {
  for (const Channel& c : kChannels) {
    if (c.value(values)) return true;
  }
  return false;
}
