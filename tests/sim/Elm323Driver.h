#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

#include "ModelDriver.h"
#include "sim/elm323/Elm323Model.h"

// Talks to a simulated ELM323 in virtual time.
class Elm323Driver : public ModelDriver<Elm323Model> {
 public:
  explicit Elm323Driver(ScenarioKind kind, const SimTiming& timing = SimTiming::Link(),
                        bool linefeedPin = false)
      : ModelDriver(kGiveUpUs, SimScenario{.kind = kind}, timing, linefeedPin) {}
  Elm323Driver(const SimScenario& scenario, const SimTiming& timing, AnswerScript script = {})
      : ModelDriver(kGiveUpUs, scenario, timing, false, std::move(script)) {}

  // Reset, echo off, bus initialised: the program's connection.
  void Connect() {
    Exchange("atz\r");
    Exchange("ate0\r");
    Exchange("011c\r");
  }

  static constexpr std::int64_t kGiveUpUs = 10'000'000;
};

// The engine speed a polling answer encodes, or -1 if it is not one.
inline double DecodedRpm(const std::string& answer) {
  static const std::regex speedAnswer("41 0C ([0-9A-F]{2}) ([0-9A-F]{2})\r\r>");
  std::smatch m;
  if (!std::regex_match(answer, m, speedAnswer)) return -1;
  return (256 * std::stoi(m[1], nullptr, 16) + std::stoi(m[2], nullptr, 16)) / 4.0;
}
