#pragma once

#include <optional>
#include <string>

class QWidget;

// The save dialog SaveDialog1 behind "Parcourir": text or cvs files, opening
// in the export folder and later on the path last confirmed. A name typed
// without an extension gets the one of the file type shown.
class ExportSaveDialog {
 public:
  explicit ExportSaveDialog(std::string folder);

  // The chosen full path (UTF-8), or nothing when cancelled.
  std::optional<std::string> Run(QWidget* parent);

  // The export path offered at start-up: DynData001.txt in the export folder.
  std::string DefaultExportPath() const;

 private:
  std::string folder_;
  std::string lastPath_;  // empty until a path is confirmed
};
