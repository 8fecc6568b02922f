#pragma once

#include <string>

// The text of a fractional number wherever the program shows or writes one:
// 15 significant digits, trailing zeros dropped, fixed notation for
// 0.0001 <= |v| < 1e15, otherwise exponent notation ("1,5E-5").
std::string FormatFloatGeneral(double value, char decimalSeparator);
