#pragma once

#include <cstdint>
#include <optional>

// The channels besides engine speed that one answer carried, each in its
// unit as the answer encoded it.
struct SentChannels {
  std::optional<double> speedKmh = {};     // PID 0D
  std::optional<double> throttlePct = {};  // 11
  std::optional<double> intakeAirC = {};   // 0F
  std::optional<double> baroKpa = {};      // 33
  std::optional<double> coolantC = {};     // 05

  // Keeps that PID's value; false for a PID that is none of these.
  bool Set(std::uint8_t pid, double value);
  // Takes the values other holds, over those held.
  void Take(const SentChannels& other);
  bool operator==(const SentChannels&) const = default;
};
