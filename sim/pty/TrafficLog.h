#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// A file of the bytes crossing the line, one line per burst:
// time_us;in|out;bytes, control and non-ASCII bytes escaped (\r, \n, \xNN).
class TrafficLog {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit TrafficLog(const std::string& path);

  void Log(std::int64_t nowUs, std::string_view direction, std::string_view bytes);

 private:
  std::ofstream file_;
};
