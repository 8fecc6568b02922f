#include "platform/ExportSaveDialog.h"

#include <QFileDialog>
#include <QStringList>
#include <utility>

namespace {

const char kTextFiles[] = "Fichiers texte (*.txt)";
const char kCvsFiles[] = "Fichier cvs (*.cvs)";

}  // namespace

ExportSaveDialog::ExportSaveDialog(std::string folder) : folder_(std::move(folder)) {}

std::string ExportSaveDialog::DefaultExportPath() const {
  return folder_ + (folder_.ends_with('/') ? "" : "/") + "DynData001.txt";
}

std::optional<std::string> ExportSaveDialog::Run(QWidget* parent) {
  QFileDialog dialog(parent);
  // Qt's own dialog, so the filters and the starting file hold on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kTextFiles, kCvsFiles});
  dialog.selectNameFilter(kTextFiles);
  dialog.setDefaultSuffix("txt");
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    dialog.setDefaultSuffix(f == kCvsFiles ? "cvs" : "txt");
  });
  dialog.setSizeGripEnabled(true);
  dialog.setDirectory(QString::fromStdString(folder_));
  if (!lastPath_.empty()) dialog.selectFile(QString::fromStdString(lastPath_));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  lastPath_ = dialog.selectedFiles().first().toStdString();
  return lastPath_;
}
