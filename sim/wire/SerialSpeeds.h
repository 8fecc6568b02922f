#pragma once

#include <termios.h>

#include <array>
#include <optional>
#include <utility>

// The speeds a serial line is commonly set to (1200 to 2000000 baud), as
// numbers of baud and as termios speeds: one table for the program's serial
// port and the simulator's pseudo-terminal.
namespace serial_speeds {

inline constexpr std::array<std::pair<int, speed_t>, 14> kSpeeds = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {921600, B921600},
    {1000000, B1000000},
    {2000000, B2000000},
}};

inline std::optional<speed_t> TermiosSpeed(int baudRate) {
  for (const auto& [baud, speed] : kSpeeds) {
    if (baud == baudRate) return speed;
  }
  return std::nullopt;
}

// The number of baud of a termios speed; 0 for B0 or one not listed.
inline int BaudRateOf(speed_t speed) {
  for (const auto& [baud, s] : kSpeeds) {
    if (s == speed) return baud;
  }
  return 0;
}

}  // namespace serial_speeds
