/*
 * Turns the names used for a simulated chip's variant, speed change and bus into their enum
 * values. Each lookup gives its own table to the shared Find.
 */
#include "sim/elm327/Elm327Config.h"

#include <array>
#include <utility>

namespace {

// The row count is written out by hand: a new variant needs its row and a larger size, or its name
// is not found.
constexpr std::array<std::pair<Elm327Config::Variant, std::string_view>, 4> kVariants = {{
    {Elm327Config::Variant::kGenuine, "genuine"},
    {Elm327Config::Variant::kClone, "clone"},
    {Elm327Config::Variant::kObdii, "obdii"},
    {Elm327Config::Variant::kStn, "stn"},
}};

constexpr std::array<std::pair<Elm327Config::SpeedChange, std::string_view>, 3> kSpeedChanges = {{
    {Elm327Config::SpeedChange::kHandshake, "handshake"},
    {Elm327Config::SpeedChange::kNoSwitch, "ok-no-switch"},
    {Elm327Config::SpeedChange::kRefused, "refused"},
}};

constexpr std::array<std::pair<Elm327Config::Bus, std::string_view>, 2> kBuses = {{
    {Elm327Config::Bus::kCan11_500, "can"},
    {Elm327Config::Bus::kIso9141, "iso9141"},
}};

// Compares whole names, case included, so "Clone" or "iso" gives nullopt and the caller decides
// what an unknown name means.
template <typename T, std::size_t N>
std::optional<T> Find(const std::array<std::pair<T, std::string_view>, N>& table,
                      std::string_view name) {
  for (const auto& [value, valueName] : table) {
    if (valueName == name) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Elm327Config::Variant> Elm327Config::VariantNamed(std::string_view name) {
  return Find(kVariants, name);
}

std::optional<Elm327Config::SpeedChange> Elm327Config::SpeedChangeNamed(std::string_view name) {
  return Find(kSpeedChanges, name);
}

std::optional<Elm327Config::Bus> Elm327Config::BusNamed(std::string_view name) {
  return Find(kBuses, name);
}
