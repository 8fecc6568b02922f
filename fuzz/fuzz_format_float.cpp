// The number format on arbitrary doubles: only digits, sign, exponent mark
// and separator, and the text reads back as the value rounded half away from
// zero to 15 significant digits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/FormatFloatGeneral.h"

namespace {

constexpr int kDigits = 15;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The exact decimal expansion of a positive finite value, as significant
// digits and the exponent of the first: 1100 digits hold any double in full.
struct Expansion {
  std::string digits;
  int exponent = 0;
};

Expansion Exact(double magnitude) {
  char text[1200];
  std::snprintf(text, sizeof text, "%.1100e", magnitude);
  Expansion e;
  char* mark = std::strchr(text, 'e');
  for (char* p = text; p != mark; ++p) {
    if (*p >= '0' && *p <= '9') e.digits += *p;
  }
  e.exponent = std::atoi(mark + 1);
  return e;
}

// Rounds to kDigits digits, a dropped first digit of 5 or more rounding up.
Expansion Rounded(Expansion e) {
  const bool up = e.digits[kDigits] >= '5';
  e.digits.resize(kDigits);
  int i = kDigits - 1;
  for (; up && i >= 0 && e.digits[i] == '9'; --i) e.digits[i] = '0';
  if (up && i >= 0) ++e.digits[i];
  if (up && i < 0) {
    e.digits.insert(e.digits.begin(), '1');
    e.digits.pop_back();
    ++e.exponent;
  }
  return e;
}

double ReadBack(std::string text, char separator) {
  for (char& c : text) {
    if (c == separator) c = '.';
  }
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  Check(*end == '\0');
  return v;
}

bool OnlyNumberCharacters(const std::string& text, char separator) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == separator)) return false;
  }
  return !text.empty();
}

void CheckFinite(double value, char separator) {
  const std::string text = FormatFloatGeneral(value, separator);
  Check(OnlyNumberCharacters(text, separator));
  if (value == 0) {
    Check(text == "0");
    return;
  }
  const Expansion r = Rounded(Exact(std::fabs(value)));
  const std::string reference =
      (value < 0 ? "-0." : "0.") + r.digits + "e" + std::to_string(r.exponent + 1);
  Check(ReadBack(text, separator) == std::strtod(reference.c_str(), nullptr));
  const bool fixed = r.exponent >= -4 && r.exponent < kDigits;
  Check(fixed == (text.find('E') == std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const char separator = (size > sizeof value && (data[sizeof value] & 1)) ? ',' : '.';
  if (!std::isfinite(value)) {
    FormatFloatGeneral(value, separator);
    return 0;
  }
  CheckFinite(value, separator);
  return 0;
}
