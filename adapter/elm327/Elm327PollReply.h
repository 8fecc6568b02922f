#pragma once

#include <cstdint>
#include <vector>

// What one polling answer held, as the schedule weighs it: whether the
// engine's speed came, the PIDs that came (from any ECU), and whether
// the request was refused outright ("7F 01 12").
struct Elm327PollReply {
  bool engineSpeed = false;
  std::vector<std::uint8_t> pids;
  bool refused = false;
};

// What the schedule changed after an answer: one PID to a request from now
// on (refused: the car said so; else it kept silent), the channels given up.
struct Elm327ScheduleChange {
  bool onePerRequest = false;
  bool refused = false;
  std::vector<std::uint8_t> dropped;
};
