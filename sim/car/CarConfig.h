#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

// The car behind a simulated interface as its ECUs answer service 01: the
// channels it has, their constant values, and how it takes a request of
// several PIDs (on CAN up to six in one request).
struct CarConfig {
  using PidSet = std::bitset<256>;
  enum class MultiPid {
    kInOrder,    // one answer with each PID it supports, in the request's order
    kReversed,   // the same in reverse order: an ECU answering in its own order
    kRefused,    // 7F 01 12 to a request of more than one PID
    kFirstOnly,  // the first PID only, the others ignored: a K-line ECU
    kSilent,     // no answer to a request of more than one PID: the chip's NO DATA
  };

  MultiPid multiPid = MultiPid::kInOrder;
  // Intake air (0F), barometric pressure (33) and the bitmaps 0120 and 0140
  // besides coolant (05), engine speed (0C), vehicle speed (0D), throttle
  // (11) and the standard (1C).
  bool extended = true;
  PidSet lacking = {};  // channel PIDs it does not support: NO DATA
  // Channel PIDs its bitmaps announce that it never answers (a gateway that
  // forwards single PIDs only, a bitmap that is several ECUs' union): NO DATA.
  PidSet unanswered = {};
  // Vehicle speed comes from the second ECU (a gearbox, 7E9), which answers
  // its requests before the engine does and gives nothing else but its
  // bitmap; the engine lacks it.
  bool speedFromSecond = false;
  int intakeAirC = 21;     // -40 to 215
  int baroKpa = 101;       // 0 to 255
  bool coastDown = false;  // declutched after each pull, rolling down on its road load
  // What its throttle position reads with the pedal on the floor: many cars
  // never read 100 %.
  int fullThrottlePct = 100;  // 50 to 100

  static constexpr int kCoolantC = 90;

  // The ELM323's car: the PIDs it always had, the first PID of a request only.
  static CarConfig Elm323Car() { return {.multiPid = MultiPid::kFirstOnly, .extended = false}; }
  // in-order, reversed, refused, first-only, silent
  static std::optional<MultiPid> MultiPidNamed(std::string_view name);
  // Hex PIDs separated by commas ("0d,33"), each one of 05 0D 0F 11 33.
  static std::optional<PidSet> ChannelPids(std::string_view list);
};
