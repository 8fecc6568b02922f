#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/PollScript.h"
#include "sim/elm323/SimTiming.h"
#include "sim/elm327/Elm327Config.h"

// One polling run's set-up: the simulator's options, the ideal polling
// exchange they give (the link's limit) and what the program sends that
// chip, which the bare client sends too.
struct LinkProfile {
  std::string name;  // the table's run, and the stem of the run's files
  std::vector<std::string> simulatorOptions;
  std::int64_t exchangeUs = 0;
  PollScript script;
  // The program reads engine speed alone and raises the line's speed as
  // the script does; otherwise it keeps the speed found and reads the
  // channels it reads by default.
  bool engineSpeedAlone = false;

  // An ELM323 with that timing profile.
  static LinkProfile Elm323(const SimTiming& timing);
  // An ELM327 on CAN 11/500 with one ECU.
  static LinkProfile Elm327(const Elm327Config& config);
  // A genuine ELM327 of that version, or an STN chip, on CAN 11/500 with one
  // ECU, engine speed alone, raised to that speed (0: kept where found).
  static LinkProfile Raised(const Elm327Config& config, int raisedBaudRate);

  double LimitPerSecond() const { return 1e6 / static_cast<double>(exchangeUs); }
};
