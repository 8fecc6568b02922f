#include "app/NumberLocale.h"

QString WithSeparator(double value, int decimals, char separator) {
  return QString::number(value, 'f', decimals).replace('.', QChar::fromLatin1(separator));
}

// Only a point and a comma are decimal separators of the locales Qt knows
// in Latin-1 (DecimalSeparator gives a point for the others).
QLocale NumberLocale(char separator) {
  QLocale locale = separator == ',' ? QLocale(QLocale::French) : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}
