#pragma once

#include <optional>
#include <span>
#include <string_view>

// What the simulated ELM327 does with an AT command.
enum class Elm327Effect {
  kAccept,  // OK: a setting the simulator does not model
  kBaudRateDivisor,
  kBaudRateTime,
  kRefuse,  // ?: a request the simulator cannot carry out
  kReset,
  kWarmStart,
  kDefaults,
  kIdentify,
  kDescription,
  kIdentifier,
  kStoreIdentifier,
  kEcho,
  kLinefeeds,
  kHeaders,
  kSpaces,
  kDlc,
  kResponses,
  kMemory,
  kLowPower,
  kReadData,
  kSaveData,
  kParameter,
  kParameterSummary,
  kVoltage,
  kCalibrateVoltage,
  kIgnition,
  kActivityCount,
  kAdaptiveTiming,
  kTimeout,
  kSetProtocol,
  kTryProtocol,
  kProtocolClose,
  kDescribeProtocol,
  kDescribeProtocolNumber,
  kSetHeader,
  kBypassInit,
  kBufferDump,
  kMonitor,
  kSlowInit,
  kFastInit,
  kInitAddress,
  kKeyWords,
  kCanFormatting,
  kCanReceiveFilter,
  kCanStatus,
};

// One AT command of the ELM327 v2.1 command summary, as the simulator knows it.
struct Elm327Command {
  std::string_view name;  // after "AT", lowercase, without spaces: "caf"
  // The arguments taken, alternatives between '|' (an empty one: none): 'x'
  // a hex digit, 'w' a hex digit or X (any), '.' any character, others as is.
  std::string_view arguments;
  bool cloneKnows;  // false: the v1.5 clone answers "?" (a v2.x addition, or AT S)
  Elm327Effect effect;
  std::string_view does;  // what the simulated chip does with it
};

// Every command, in the summary's order.
std::span<const Elm327Command> Elm327Commands();

struct Elm327CommandMatch {
  const Elm327Command* command;
  std::string_view argument;  // the text after the name
};

// The command the text after "AT" is (lowercase, without spaces), with its
// argument; none when no command takes it.
std::optional<Elm327CommandMatch> FindElm327Command(std::string_view text);
