#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One burst of the simulator's traffic log: its time in microseconds since
// the simulator started, the direction, and the bytes as escaped there.
struct TrafficEvent {
  std::int64_t us = 0;
  bool in = false;  // received from the program
  std::string bytes;

  bool HasPrompt() const { return !in && bytes.find('>') != std::string::npos; }
};

// The simulator's --traffic file.
class TrafficFile {
 public:
  static std::vector<TrafficEvent> Read(const std::string& path);
};
