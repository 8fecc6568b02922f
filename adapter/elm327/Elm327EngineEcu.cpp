#include "adapter/elm327/Elm327EngineEcu.h"

#include <algorithm>

namespace {

constexpr std::size_t kSpeedDigits = 8;  // "410C" and two data bytes

}  // namespace

bool Elm327EngineEcu::IsSpeedData(const Elm327DataLine& line) {
  return line.data.starts_with("410C") && line.data.size() >= kSpeedDigits;
}

std::optional<std::string> Elm327EngineEcu::SpeedIn(const Elm327Answer& a, bool headers) {
  if (headers && header_.empty()) Pick(a);
  for (const Elm327DataLine& line : a.data) {
    if ((!headers || line.header == header_) && IsSpeedData(line)) {
      return line.data.substr(0, kSpeedDigits);
    }
  }
  return std::nullopt;
}

void Elm327EngineEcu::Pick(const Elm327Answer& a) {
  const Elm327DataLine* picked = nullptr;
  for (const Elm327DataLine& line : a.data) {
    if (!IsSpeedData(line)) continue;
    if (line.FromEngine()) {
      picked = &line;
      break;
    }
    if (picked == nullptr || line.Address() < picked->Address()) picked = &line;
  }
  if (picked != nullptr) header_ = picked->header;
}
