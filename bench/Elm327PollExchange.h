#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/elm327/Elm327Config.h"
#include "sim/elm327/Elm327Model.h"

// The ideal engine-speed poll of the simulated ELM327 once the program has
// set it up as Elm327Dialogue does with one ECU: reset, echo, linefeeds,
// headers and spaces off, AT AT2, automatic protocol, the standard and
// protocol, the speed check and the response-count trial, then "010C1" and
// lone CRs. The model keeps what the chip would (adaptive timing learnt, a
// clone's refusals), so its exchange time is the simulator's on that line.
class Elm327PollExchange {
 public:
  static std::int64_t Us(const Elm327Config& config);
  // The commands before the first poll, each with its CR.
  static std::vector<std::string> SetUp();
  static std::string FirstPoll();

 private:
  // Sends text at atUs; returns when the prompt has left the chip.
  static std::int64_t Exchange(Elm327Model& model, std::string_view text, std::int64_t atUs);
};
