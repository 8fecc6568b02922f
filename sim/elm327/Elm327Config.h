#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/car/CarConfig.h"

// What kind of ELM327 the simulator plays, the bus behind it and the car's
// channels. The car's behaviour (normal, no-rpm, noisy, vanish, initiation
// failures) comes from the SimScenario beside it.
struct Elm327Config {
  enum class Variant {
    kGenuine,  // "ELM327 v2.1": spaces off, response count, adaptive timing
    kClone,    // "ELM327 v1.5": "?" to spaces off and the v2.x commands, ignores the
               // response count, a space at the end of each data line
    kObdii,    // the clone resetting as "OBDII  v1.5", as many Wi-Fi adapters do
    kStn,      // an STN chip: "ELM327 v1.4b" at reset, "STN1110 v4.0.1" to STI, STBR
  };
  // What the chip does with a serial speed change (AT BRD, STBR).
  enum class SpeedChange {
    kHandshake,  // the data sheet's: OK, the new speed, its identity, CR from the host, OK
    kNoSwitch,   // says OK as the handshake begins, then stays at the old speed
    kRefused,    // "?"
  };
  enum class Bus {
    kCan11_500,  // ISO 15765-4 (CAN 11/500), protocol 6
    kIso9141,    // ISO 9141-2, protocol 3, with its slow initiation
  };

  Variant variant = Variant::kGenuine;
  Bus bus = Bus::kCan11_500;
  int baudRate = 38400;               // the chip's serial speed
  int ecuCount = 1;                   // ECUs answering service 01 (1 or 2)
  std::int64_t ecuAnswerUs = 10'000;  // CAN: request received to each ECU's answer
  std::int64_t kLineP2Us = 25'000;    // K-line: a frame's end to the next ECU frame (P2)
  bool linefeeds = false;             // CR LF after reset (the chip's default)
  bool trailingSpace = false;         // the genuine chip too ends data lines with a space
  CarConfig car = {};                 // on ISO 9141-2 the ECUs answer one PID a request
  int lateAnswer = 0;  // the engine-speed answer (from 1) printed late, once; 0: none
  std::int64_t lateAnswerUs = 1'200'000;  // how late it is
  bool latePromptOnly = false;            // the late answer's data on time, only its prompt late
  std::optional<SpeedChange> speedChange = std::nullopt;  // none: the variant's (the clones refuse)
  int version = 0;  // the banner's, in tenths (15: "v1.5"); 0: the variant's

  static constexpr std::int64_t kMinKLineP2Us = 25'000;  // ISO 9141-2's P2 min

  // Either clone: the one that names itself ELM327 and the one that does not.
  bool Clone() const { return variant == Variant::kClone || variant == Variant::kObdii; }
  bool TrailingSpace() const { return trailingSpace || Clone(); }
  SpeedChange SpeedChangeOf() const {
    return speedChange.value_or(Clone() ? SpeedChange::kRefused : SpeedChange::kHandshake);
  }

  static std::optional<Variant> VariantNamed(std::string_view name);  // genuine, clone, obdii, stn
  // handshake, ok-no-switch, refused
  static std::optional<SpeedChange> SpeedChangeNamed(std::string_view name);
  static std::optional<Bus> BusNamed(std::string_view name);  // can, iso9141
};
