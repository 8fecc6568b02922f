#pragma once

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "sim/Elm323Model.h"

// Talks to a model in virtual time, the way the program does: sends a
// command and collects what comes back, up to the prompt.
class SimDriver {
 public:
  explicit SimDriver(ScenarioKind kind, const SimTiming& timing = SimTiming::Link(),
                     bool linefeedPin = false)
      : model(SimScenario{.kind = kind}, timing, linefeedPin) {}
  SimDriver(const SimScenario& scenario, const SimTiming& timing) : model(scenario, timing) {}

  // Sends text now; returns the output up to the next prompt, or what came
  // within kGiveUpUs if no prompt did.
  std::string Exchange(std::string_view text) {
    model.Receive(text, nowUs);
    return Collect(nowUs + kGiveUpUs, true);
  }
  // Sends text now and collects the output for that long.
  std::string SendAndRun(std::string_view text, std::int64_t forUs) {
    model.Receive(text, nowUs);
    return Collect(nowUs + forUs, false);
  }
  // Reset, echo off, bus initialised: the program's connection.
  void Connect() {
    Exchange("atz\r");
    Exchange("ate0\r");
    Exchange("011c\r");
  }

  static constexpr std::int64_t kGiveUpUs = 10'000'000;
  Elm323Model model;
  std::int64_t nowUs = 0;

 private:
  std::string Collect(std::int64_t untilUs, bool toPrompt) {
    std::string out;
    while (!(toPrompt && out.find('>') != std::string::npos)) {
      const std::int64_t next = model.NextEventUs();
      if (next > untilUs) break;
      nowUs = std::max(nowUs, next);
      out += model.TakeOutput(nowUs);
    }
    if (!toPrompt || out.find('>') == std::string::npos) nowUs = untilUs;
    return out;
  }
};

// The engine speed a polling answer encodes, or -1 if it is not one.
inline double DecodedRpm(const std::string& answer) {
  static const std::regex speedAnswer("41 0C ([0-9A-F]{2}) ([0-9A-F]{2})\r\r>");
  std::smatch m;
  if (!std::regex_match(answer, m, speedAnswer)) return -1;
  return (256 * std::stoi(m[1], nullptr, 16) + std::stoi(m[2], nullptr, 16)) / 4.0;
}
