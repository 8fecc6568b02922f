#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of an OBD request typed as hex digits ("010c"); none when the
// text is not an even number of hex digits or is too long for one frame.
std::optional<std::vector<std::uint8_t>> ParseHexRequest(std::string_view digits);

// Bytes as the chip prints them: upper-case hex pairs separated by spaces.
std::string FormatHexBytes(const std::vector<std::uint8_t>& bytes);

inline constexpr std::size_t kMaxRequestBytes = 7;
