#include "platform/ExportFolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::string DefaultExportFolder() {
  const std::vector<std::string> folders = {
      QCoreApplication::applicationDirPath().toStdString(),
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
      QDir::homePath().toStdString()};
  return FirstWritableFolder(folders, IsWritableFolder);
}

std::string FirstWritableFolder(const std::vector<std::string>& folders,
                                const std::function<bool(const std::string&)>& writable) {
  for (const std::string& folder : folders) {
    if (!folder.empty() && writable(folder)) return folder;
  }
  return folders.empty() ? std::string() : folders.back();
}

bool IsWritableFolder(const std::string& folder) {
  return QFileInfo(QString::fromStdString(folder)).isDir() &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}
