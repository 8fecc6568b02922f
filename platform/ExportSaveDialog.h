#pragma once

#include <optional>
#include <string>

class QWidget;

// The save dialog SaveDialog1 behind "Parcourir": text or cvs files, opening
// in the program's folder and later on the path last confirmed.
class ExportSaveDialog {
 public:
  // The chosen full path (UTF-8), or nothing when cancelled.
  std::optional<std::string> Run(QWidget* parent);

  // The export path offered at start-up: DynData001.txt in the program's folder.
  static std::string DefaultExportPath();

 private:
  std::string lastPath_;  // empty until a path is confirmed
};
