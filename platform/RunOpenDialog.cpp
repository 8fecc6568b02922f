#include "platform/RunOpenDialog.h"

#include <QDir>
#include <QFileDialog>

std::optional<std::string> RunOpenDialog::Run(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent, kTitle);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Kept runs and the files "Exporter" writes (.txt, .cvs) together first.
  dialog.setNameFilters({"Enregistrements et exportations (*.obdrun *.txt *.cvs)",
                         "Enregistrements (*.obdrun)", "Fichiers texte (*.txt)",
                         "Tous les fichiers (*)"});
  const QString runs = QString::fromStdString(folder);
  dialog.setDirectory(QDir(runs).exists() ? runs : QDir::homePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first().toStdString();
}
