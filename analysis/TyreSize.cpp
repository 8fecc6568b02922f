#include "analysis/TyreSize.h"

#include <cctype>
#include <regex>
#include <string>

std::optional<double> TyreRadiusM(std::string_view size) {
  static const std::regex kForm(R"(\s*(\d{3})\s*/\s*(\d{2})\s*Z?R\s*(\d{2})\s*)",
                                std::regex::icase);
  const std::string text(size);
  std::smatch m;
  if (!std::regex_match(text, m, kForm)) return std::nullopt;
  const double widthMm = std::stod(m[1]);
  const double sidewallPct = std::stod(m[2]);
  const double rimInches = std::stod(m[3]);
  return (rimInches * 25.4 / 2.0 + widthMm * sidewallPct / 100.0) / 1000.0;
}
