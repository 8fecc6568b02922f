#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/ChannelValues.h"

// The PIDs of one service-01 answer ("41" then each PID and its bytes, in
// the order the ECU chose): "410C1AF80D32" -> 1726 rpm, 50 km/h.
namespace elm327_payload {

// The channel values the answer carries; none for a PID it does not hold.
// Decoding stops at a PID of unknown length or bytes cut short.
ChannelValues Channels(std::string_view data);
// The support bitmap of PID rangePid (00, 20, 40) the answer carries, if any.
std::optional<std::uint32_t> Bitmap(std::string_view data, std::uint8_t rangePid);
// The PIDs the answer holds, in its order, up to the first it cannot decode.
std::vector<std::uint8_t> Pids(std::string_view data);
// True when the answer holds PID 0C and its two bytes.
bool HoldsEngineSpeed(std::string_view data);
// The engine speed's four hex digits, as received; empty when absent.
std::string_view EngineSpeedField(std::string_view data);

}  // namespace elm327_payload
