#pragma once

#include <string>

// The "Contrôle" figures of one second of the link, as they are shown.
struct ControlFigures {
  std::string answersPerSecond;  // "23 Hz"
  std::string received;          // "1234 (56o/s)"
  std::string sent;
  std::string duration;       // "1m5s"
  int throughputPercent = 0;  // of the line's byte rate
};
