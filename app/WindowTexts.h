#pragma once

#include <span>
#include <string>

// The window's own texts: its caption, the help lines the session log opens
// with, and the credits "A propos" shows.
class WindowTexts {
 public:
  static constexpr const char* kCaption = "OBD2Vantrel Beta 1.0 Release 2 (27/05/04)";

  static std::span<const char* const> HelpLines();
  // The credits as a message box shows them: one break per line.
  static std::string About();
};
