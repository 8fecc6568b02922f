#pragma once

#include <string>
#include <vector>

// What the program sends to a chip of a link profile once it has found it:
// the line speed, the set-up commands in order, the speed change, the first
// polling request and the request repeated after each answer.
struct PollScript {
  int baudRate = 9600;
  std::vector<std::string> setUp;
  std::string firstRequest;
  std::string repeatRequest;
  // The speed change after the set-up (AT BRD, STBR) and the speed it
  // brings; none: the line stays at baudRate.
  std::string raise = {};
  int raisedBaudRate = 0;
};
