#pragma once

#include <QLocale>
#include <QString>

// Numbers as the window writes them: with the decimal separator of the
// regional settings (DecimalSeparator), no group separator.
QString WithSeparator(double value, int decimals, char separator);
// A locale writing numbers so, for what formats them itself (chart axes).
QLocale NumberLocale(char separator);
