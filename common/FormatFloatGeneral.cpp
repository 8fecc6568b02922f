#include "common/FormatFloatGeneral.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDigits = 15;

// The significant digits of a positive finite value and the decimal exponent
// of the first one: value = 0.d1d2d3... * 10^(exponent + 1).
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Digits after the first that print the exact expansion of a positive finite
// value in full: m * 2^-k has k fraction digits. One spare digit covers an
// inexact log10; at least kDigits so the digit deciding the rounding exists.
int ExactPrecision(double magnitude) {
  int binaryExponent = 0;
  std::frexp(magnitude, &binaryExponent);
  const int fractionDigits = std::max(0, 53 - binaryExponent);
  const int leadingExponent = static_cast<int>(std::floor(std::log10(magnitude)));
  return std::max(kDigits, fractionDigits + leadingExponent + 1);
}

// The exact expansion of a positive finite value. Only digits are taken from
// the printed text, so a locale's decimal point does not matter.
Decimal ExactDecimal(double magnitude) {
  const int precision = ExactPrecision(magnitude);
  std::string text(precision + 16, '\0');
  std::snprintf(text.data(), text.size(), "%.*e", precision, magnitude);
  Decimal d;
  std::size_t i = 0;
  for (; text[i] != 'e'; ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) d.digits += text[i];
  }
  d.exponent = std::atoi(text.c_str() + i + 1);
  return d;
}

// Rounds half up to kDigits digits and drops trailing zeros.
Decimal RoundToSignificant(Decimal d) {
  bool up = d.digits[kDigits] >= '5';
  d.digits.resize(kDigits);
  for (int i = kDigits - 1; up && i >= 0; --i) {
    up = d.digits[i] == '9';
    d.digits[i] = up ? '0' : static_cast<char>(d.digits[i] + 1);
  }
  if (up) {  // 999...9 became 1000...0
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    ++d.exponent;
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

std::string Fixed(const Decimal& d, char separator) {
  const int digitCount = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    return std::string("0") + separator + std::string(-d.exponent - 1, '0') + d.digits;
  }
  const int integerCount = d.exponent + 1;
  if (digitCount <= integerCount) {
    return d.digits + std::string(integerCount - digitCount, '0');
  }
  return d.digits.substr(0, integerCount) + separator + d.digits.substr(integerCount);
}

std::string Exponent(const Decimal& d, char separator) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += separator + d.digits.substr(1);
  return text + "E" + std::to_string(d.exponent);
}

}  // namespace

std::string FormatFloatGeneral(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Whole numbers below 10^15 have at most 15 digits: exact as they are.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  const Decimal d = RoundToSignificant(ExactDecimal(std::fabs(value)));
  const bool fixed = d.exponent >= -4 && d.exponent < kDigits;
  const std::string text = fixed ? Fixed(d, decimalSeparator) : Exponent(d, decimalSeparator);
  return value < 0 ? "-" + text : text;
}
