#include "analysis/VehicleSettings.h"

#include <array>
#include <utility>

namespace {

struct StandardNames {
  CorrectionStandard standard;
  std::string_view key;
  std::string_view name;
};

constexpr std::array<StandardNames, 4> kStandards = {{
    {CorrectionStandard::kJ1349, "J1349", "SAE J1349"},
    {CorrectionStandard::kDin70020, "DIN70020", "DIN 70020"},
    {CorrectionStandard::kR85, "R85", "ECE R85"},
    {CorrectionStandard::kNone, "none", "aucune"},
}};

const StandardNames& NamesOf(CorrectionStandard standard) {
  for (const StandardNames& names : kStandards) {
    if (names.standard == standard) return names;
  }
  return kStandards.back();
}

}  // namespace

std::string_view StandardKey(CorrectionStandard standard) {
  return NamesOf(standard).key;
}

std::string_view StandardName(CorrectionStandard standard) {
  return NamesOf(standard).name;
}

std::optional<CorrectionStandard> StandardFromKey(std::string_view key) {
  for (const StandardNames& names : kStandards) {
    if (names.key == key) return names.standard;
  }
  return std::nullopt;
}
