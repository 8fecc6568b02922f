#pragma once

#include <functional>
#include <string>

// The one guard around every event delivery: whatever a handler throws is
// shown in the error box and the program goes on.
class EventGuard {
 public:
  using Reporter = std::function<void(const std::string& message)>;

  // Replaces how errors are shown; an empty reporter restores the error box.
  static void SetReporter(Reporter reporter);

  // Runs the handler; an exception it throws reaches the reporter, never Qt.
  // Returns false when the handler threw.
  static bool Run(const std::function<void()>& handler);

  // The message as the error box shows it: a full stop added when missing.
  static std::string BoxText(const std::string& message);
};
