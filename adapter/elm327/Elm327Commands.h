#pragma once

#include <string_view>

// The texts the program sends to an ELM327, each ending with its CR.
namespace elm327 {

constexpr std::string_view kReset = "atz\r";
constexpr std::string_view kEchoOff = "ate0\r";
// The device description: "OBDII to RS232 Interpreter" on the family's chips.
constexpr std::string_view kDescription = "at@1\r";
constexpr std::string_view kLinefeedsOff = "atl0\r";
constexpr std::string_view kHeadersOff = "ath0\r";
constexpr std::string_view kSpacesOff = "ats0\r";
constexpr std::string_view kAdaptiveTiming2 = "atat2\r";
constexpr std::string_view kAutomaticProtocol = "atsp0\r";
constexpr std::string_view kStandardRequest = "011c\r";
constexpr std::string_view kDescribeProtocol = "atdp\r";
constexpr std::string_view kSpeedCheck = "010c\r";
constexpr std::string_view kHeadersOn = "ath1\r";
// The engine-speed request of the connection's count trial, followed by
// the response count digit and CR.
constexpr std::string_view kCountCheckPrefix = "010c";
// The polling loop's engine-speed request, followed by the count digit when
// the interface knows it, then CR.
constexpr std::string_view kSpeedPollPrefix = "010C";
// A lone CR: the interface repeats its last command.
constexpr std::string_view kRepeat = "\r";

}  // namespace elm327
