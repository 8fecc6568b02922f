#pragma once

#include <optional>
#include <string>

class QWidget;

// The dialog behind Ctrl+O: a kept run or an export file, opening in the runs folder.
class RunOpenDialog {
 public:
  static constexpr const char* kTitle = "Ouvrir un enregistrement";

  // The chosen file (UTF-8), or nothing when cancelled.
  static std::optional<std::string> Run(QWidget* parent, const std::string& folder);
};
