#include "sim/car/CarConfig.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

constexpr std::array<std::pair<CarConfig::MultiPid, std::string_view>, 5> kMultiPids = {{
    {CarConfig::MultiPid::kInOrder, "in-order"},
    {CarConfig::MultiPid::kReversed, "reversed"},
    {CarConfig::MultiPid::kRefused, "refused"},
    {CarConfig::MultiPid::kFirstOnly, "first-only"},
    {CarConfig::MultiPid::kSilent, "silent"},
}};

// Engine speed (0C) is not among them: the no-rpm scenario leaves it out.
constexpr std::array<std::uint8_t, 5> kChannelPids = {0x05, 0x0D, 0x0F, 0x11, 0x33};

std::optional<std::uint8_t> ChannelPid(std::string_view digits) {
  unsigned value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.size() != 2 || result.ec != std::errc() || result.ptr != digits.data() + 2) {
    return std::nullopt;
  }
  const auto pid = static_cast<std::uint8_t>(value);
  if (std::find(kChannelPids.begin(), kChannelPids.end(), pid) == kChannelPids.end()) {
    return std::nullopt;
  }
  return pid;
}

}  // namespace

std::optional<CarConfig::MultiPid> CarConfig::MultiPidNamed(std::string_view name) {
  for (const auto& [mode, modeName] : kMultiPids) {
    if (modeName == name) return mode;
  }
  return std::nullopt;
}

std::optional<CarConfig::PidSet> CarConfig::ChannelPids(std::string_view list) {
  PidSet pids;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::optional<std::uint8_t> pid = ChannelPid(list.substr(0, comma));
    if (!pid) return std::nullopt;
    pids.set(*pid);
    if (comma == std::string_view::npos) return pids;
    list.remove_prefix(comma + 1);
  }
}
