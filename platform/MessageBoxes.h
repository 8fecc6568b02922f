#pragma once

#include <string>

// Modal message boxes captioned with the application title.
class MessageBoxes {
 public:
  static constexpr const char* kApplicationTitle = "OBD2Vantrel B1.0";

  // A box without icon and one OK button.
  static void ShowInformation(const std::string& text);
  // The error box: error icon and one OK button.
  static void ShowError(const std::string& text);
};
