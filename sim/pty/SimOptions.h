#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/car/SimScenario.h"
#include "sim/elm323/SimTiming.h"
#include "sim/elm327/Elm327Config.h"
#include "sim/pty/TcpEndpoint.h"
#include "sim/scripts/AnswerScript.h"

// The command line of obd-sim.
struct SimOptions {
  enum class Family { kElm323, kElm327 };

  Family family = Family::kElm323;
  SimScenario scenario;
  SimTiming timing = SimTiming::Realistic();  // the ELM323's delays
  Elm327Config elm327;                        // the ELM327's kind, bus and speed
  std::optional<AnswerScript> script;         // answers and delays in place of the model's
  bool linefeeds = false;
  bool closeOnVanish = false;
  bool help = false;
  std::optional<TcpEndpoint> tcp;  // serve on TCP instead of a pseudo-terminal
  std::string trafficPath;
  std::string truthPath;

  // The options, or the reason they are wrong.
  static std::optional<SimOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* const kUsage;
};
