#pragma once

#include <functional>
#include <string>

// Modal message boxes captioned with the application title.
class MessageBoxes {
 public:
  static constexpr const char* kApplicationTitle = "OBD2Vantrel B1.0";

  // A box without icon and one OK button.
  static void ShowInformation(const std::string& text);
  // The error box: error icon and one OK button. Its text also goes to the
  // error log, first.
  static void ShowError(const std::string& text);
  // Where each error box's text goes, on one line (its line breaks as
  // spaces); empty: nowhere.
  static void SetErrorLog(std::function<void(const std::string& line)> log);
};
