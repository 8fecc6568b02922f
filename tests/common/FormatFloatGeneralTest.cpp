#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "common/FormatFloatGeneral.h"

namespace {

struct Case {
  double value;
  const char* text;  // with ',' as separator
};

// Expected texts use ','; the same case with '.' must differ only there.
std::string WithSeparator(std::string text, char separator) {
  std::replace(text.begin(), text.end(), ',', separator);
  return text;
}

const Case kCases[] = {
    {1000, "1000"},
    {0.25, "0,25"},
    {0.0001, "0,0001"},
    {0.00001, "1E-5"},
    {0.000015, "1,5E-5"},
    {-0.057, "-0,057"},
    {static_cast<double>(12.345f), "12,3450002670288"},
    {static_cast<double>(1.05f), "1,04999995231628"},
    {1e15, "1E15"},
    {999999999999999.5, "1E15"},
    {999999999999999.0, "999999999999999"},
    {123456789012345678.0, "1,23456789012346E17"},
    {-2.5e-300, "-2,5E-300"},
    {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    {std::numeric_limits<double>::max(), "1,79769313486232E308"},
    {0.00009999999999999999, "0,0001"},  // rounds up into fixed notation
    {0.0000999999999999, "9,99999999999E-5"},
    {1.0, "1"},
    {-0.0, "0"},
    {0.0, "0"},
    // A 5 at the 16th digit followed by zeros rounds the magnitude up.
    {1000000000000005.0, "1,00000000000001E15"},
    {100000000000000.5, "100000000000001"},
    {-100000000000000.5, "-100000000000001"},
    // ... and followed by non-zero digits likewise.
    {100000000000000.515625, "100000000000001"},
    {100000000000000.484375, "100000000000000"},
    // A 4 at the 16th digit followed by 9s: rounding 17 digits first would go up.
    {0.1234567890123445, "0,123456789012344"},
    {12.34567890123415, "12,3456789012341"},
};

TEST(FormatFloatGeneral, FormatsTheTableWithBothSeparators) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFloatGeneral(c.value, ','), c.text);
    EXPECT_EQ(FormatFloatGeneral(c.value, '.'), WithSeparator(c.text, '.'));
  }
}

TEST(FormatFloatGeneral, GivesTextsForNonFiniteValues) {
  EXPECT_EQ(FormatFloatGeneral(std::numeric_limits<double>::quiet_NaN(), ','), "NAN");
  EXPECT_EQ(FormatFloatGeneral(std::numeric_limits<double>::infinity(), ','), "INF");
  EXPECT_EQ(FormatFloatGeneral(-std::numeric_limits<double>::infinity(), ','), "-INF");
}

TEST(FormatFloatGeneral, IgnoresTheLocaleDecimalPoint) {
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "no French locale";
  const std::string dot = FormatFloatGeneral(0.25, '.');
  const std::string exponent = FormatFloatGeneral(1.5e-5, '.');
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(dot, "0.25");
  EXPECT_EQ(exponent, "1.5E-5");
}

// True when the digits after the 15th are exactly 5 followed by zeros.
bool IsTieAt16thDigit(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.40e", std::fabs(v));  // "d.ddd...e+XX"
  const std::string fraction(text + 2, 40);
  return fraction[14] == '5' && fraction.find_first_not_of('0', 15) == std::string::npos;
}

// The value rounded half up to 15 significant digits by the C library, which
// rounds ties to even: a tie is nudged away from zero first.
double RoundedTo15Digits(double v) {
  if (IsTieAt16thDigit(v)) v = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", v);
  return std::strtod(text, nullptr);
}

void ExpectRoundTrip(double v) {
  std::string text = FormatFloatGeneral(v, ',');
  SCOPED_TRACE(text);
  const double rounded = RoundedTo15Digits(v);
  const double magnitude = std::fabs(rounded);
  const bool fixed = magnitude >= 0.0001 && magnitude < 1e15;
  EXPECT_EQ(text.find('E') == std::string::npos, fixed);
  EXPECT_EQ(text.find('+'), std::string::npos);
  std::replace(text.begin(), text.end(), ',', '.');
  char* end = nullptr;
  EXPECT_EQ(std::strtod(text.c_str(), &end), rounded);
  EXPECT_EQ(*end, '\0');
}

TEST(FormatFloatGeneral, RoundTripsRandomDoublesTo15Digits) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> exponent(-8.0, 18.0);
  for (int i = 0; i < 10000; ++i) {
    const double anyBits = std::bit_cast<double>(random());
    if (std::isfinite(anyBits)) ExpectRoundTrip(anyBits);
    ExpectRoundTrip(std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1));
    if (HasFailure()) return;
  }
}

}  // namespace
