#pragma once

#include <string_view>

// The session log: every operation reports by appending one line (UTF-8).
// It is never cleared or trimmed.
class SessionLog {
 public:
  virtual ~SessionLog() = default;
  virtual void Append(std::string_view line) = 0;
};
