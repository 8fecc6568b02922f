#include "platform/SettingsFile.h"

#include <QStandardPaths>

QString SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/OBD2Vantrel/obd2vantrel.conf";
}
