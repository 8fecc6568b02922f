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
  double (*formula)(int a, int b);  // the value its data bytes A, B give
  std::string_view name;            // in the session log
  std::string_view unit;
  bool fast;  // asked beside engine speed at each exchange; the others now and then
  std::string_view journalColumn;
  std::string_view csvColumn;
  double low;  // what the formula gives from its lowest bytes to its highest
  double high;
  // Where ChannelValues keep it: a whole number, or (the throttle) a fraction.
  std::optional<int> ChannelValues::*whole = nullptr;
  std::optional<double> ChannelValues::*fraction = nullptr;
  bool RecordedChannels::*recorded = nullptr;  // none for engine speed, always recorded

  // Its value in values, as a number; none where they do not hold it.
  constexpr std::optional<double> ValueIn(const ChannelValues& values) const {
    if (fraction) return values.*fraction;
    if (!(values.*whole)) return std::nullopt;
    return static_cast<double>(*(values.*whole));
  }
  // Sets its value in values to a number within its range.
  constexpr void Set(ChannelValues& values, double number) const {
    if (fraction) {
      values.*fraction = number;
    } else {
      values.*whole = static_cast<int>(number);
    }
  }
  // Sets in values the value its data bytes A, B give.
  constexpr void Decode(ChannelValues& values, int a, int b) const { Set(values, formula(a, b)); }
};

namespace channel_table {
inline constexpr int kTemperatureOffset = 40;  // °C = A - 40
}  // namespace channel_table

// Engine speed, PID 0C: (256 A + B) / 4 rpm, whole, in every answer while observing.
inline constexpr Channel kEngineSpeedChannel = {
    .pid = 0x0C,
    .dataBytes = 2,
    .formula = [](int a, int b) { return static_cast<double>((a * 256 + b) / 4); },
    .name = "régime",
    .unit = "rpm",
    .fast = true,
    .journalColumn = "rpm",
    .csvColumn = "rpm",
    .low = 0,
    .high = 16383,
    .whole = &ChannelValues::engineSpeed};

// The channels besides engine speed, in the order of the journal's and the
// CSV's columns.
inline constexpr std::array<Channel, 5> kChannels = {{
    {.pid = 0x0D,
     .dataBytes = 1,
     .formula = [](int a, int) { return static_cast<double>(a); },
     .name = "vitesse",
     .unit = "km/h",
     .fast = true,
     .journalColumn = "speed km/h",
     .csvColumn = "speed_kmh",
     .low = 0,
     .high = 255,
     .whole = &ChannelValues::vehicleSpeed,
     .recorded = &RecordedChannels::vehicleSpeed},
    {.pid = 0x11,
     .dataBytes = 1,
     .formula = [](int a, int) { return a * 100.0 / 255.0; },
     .name = "papillon",
     .unit = "%",
     .fast = true,
     .journalColumn = "throttle %",
     .csvColumn = "throttle_pct",
     .low = 0,
     .high = 100,
     .fraction = &ChannelValues::throttle,
     .recorded = &RecordedChannels::throttle},
    {.pid = 0x0F,
     .dataBytes = 1,
     .formula = [](int a,
                   int) { return static_cast<double>(a - channel_table::kTemperatureOffset); },
     .name = "air admis",
     .unit = "°C",
     .fast = false,
     .journalColumn = "intake air °C",
     .csvColumn = "intake_air_c",
     .low = -40,
     .high = 215,
     .whole = &ChannelValues::intakeAir,
     .recorded = &RecordedChannels::intakeAir},
    {.pid = 0x33,
     .dataBytes = 1,
     .formula = [](int a, int) { return static_cast<double>(a); },
     .name = "pression atmosphérique",
     .unit = "kPa",
     .fast = false,
     .journalColumn = "baro kPa",
     .csvColumn = "baro_kpa",
     .low = 0,
     .high = 255,
     .whole = &ChannelValues::baro,
     .recorded = &RecordedChannels::baro},
    {.pid = 0x05,
     .dataBytes = 1,
     .formula = [](int a,
                   int) { return static_cast<double>(a - channel_table::kTemperatureOffset); },
     .name = "liquide de refroidissement",
     .unit = "°C",
     .fast = false,
     .journalColumn = "coolant °C",
     .csvColumn = "coolant_c",
     .low = -40,
     .high = 215,
     .whole = &ChannelValues::coolant,
     .recorded = &RecordedChannels::coolant},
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
constexpr bool AnyChannel(const ChannelValues& values) {
  for (const Channel& c : kChannels) {
    if (c.ValueIn(values)) return true;
  }
  return false;
}
