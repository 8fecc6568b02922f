#pragma once

#include <functional>
#include <string>

// The one guard around every event delivery: whatever a handler throws is
// written to the log in one line, shown in the error box, and the program
// goes on.
class EventGuard {
 public:
  using Reporter = std::function<void(const std::string& message)>;

  // Replaces how errors are shown; an empty reporter restores the error box.
  static void SetReporter(Reporter reporter);

  // Where each error also goes, as the box says it, on one line; empty: nowhere.
  static void SetLog(Reporter log);

  // Runs the handler; an exception it throws reaches the reporter, never Qt.
  // Returns false when the handler threw.
  static bool Run(const std::function<void()>& handler);

  // The message as the error box shows it: a full stop added when missing.
  static std::string BoxText(const std::string& message);
  // The box's text on one line: its line breaks as spaces.
  static std::string LogLine(const std::string& message);
};
