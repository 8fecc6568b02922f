#include "platform/RunsFolder.h"

#include <QStandardPaths>

std::string RunsFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return {};
  return (data + "/OBD2Vantrel/runs").toStdString();
}
