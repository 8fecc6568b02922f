#include "platform/RegionalSettings.h"

#include <QLocale>
#include <QString>

char DecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() != 1 || point[0].unicode() > 0xFF) return '.';
  return static_cast<char>(point[0].unicode());
}
