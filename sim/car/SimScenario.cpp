/*
 * Translates scenario kinds to text names and back through one table, so the two directions cannot
 * disagree.
 */
#include "sim/car/SimScenario.h"

#include <array>
#include <utility>

namespace {

// A kind missing here gets an empty name and can't be chosen by name. Lookup is exact, so "Noisy"
// finds nothing.
constexpr std::array<std::pair<ScenarioKind, std::string_view>, 7> kKinds = {{
    {ScenarioKind::kNormal, "normal"},
    {ScenarioKind::kFastInit, "fast-init"},
    {ScenarioKind::kNoInit, "no-init"},
    {ScenarioKind::kNoRpm, "no-rpm"},
    {ScenarioKind::kNoisy, "noisy"},
    {ScenarioKind::kVanish, "vanish"},
    {ScenarioKind::kLostPrompt, "lost-prompt"},
}};

}  // namespace

std::string_view SimScenario::Name() const {
  for (const auto& [kind, name] : kKinds) {
    if (kind == this->kind) return name;
  }
  return "";
}

std::optional<SimScenario> SimScenario::Named(std::string_view name) {
  for (const auto& [kind, kindName] : kKinds) {
    if (kindName == name) return SimScenario{.kind = kind};
  }
  return std::nullopt;
}
