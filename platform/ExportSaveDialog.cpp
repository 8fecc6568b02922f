#include "platform/ExportSaveDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStringList>

std::optional<std::string> ExportSaveDialog::Run(QWidget* parent) {
  QFileDialog dialog(parent);
  // Qt's own dialog, so the filters and the starting file hold on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({"Fichier texte (*.txt)", "Fichier cvs (*.cvs)"});
  dialog.selectNameFilter("Fichier texte (*.txt)");
  dialog.setSizeGripEnabled(true);
  dialog.setDirectory(QCoreApplication::applicationDirPath());
  if (!lastPath_.empty()) dialog.selectFile(QString::fromStdString(lastPath_));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  lastPath_ = dialog.selectedFiles().first().toStdString();
  return lastPath_;
}

std::string ExportSaveDialog::DefaultExportPath() {
  return (QCoreApplication::applicationDirPath() + "/DynData001.txt").toStdString();
}
