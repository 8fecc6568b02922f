#include "adapter/elm327/Elm327EngineEcu.h"

#include <algorithm>

#include "adapter/elm327/Elm327Payload.h"

bool Elm327EngineEcu::IsSpeedData(const Elm327DataLine& line) {
  return elm327_payload::HoldsEngineSpeed(line.data);
}

std::optional<std::string> Elm327EngineEcu::LineIn(const Elm327Answer& a, bool headers) {
  if (headers && header_.empty()) Pick(a);
  for (const Elm327DataLine& line : a.data) {
    if ((!headers || line.header == header_) && IsSpeedData(line)) return line.data;
  }
  return std::nullopt;
}

std::optional<std::string> Elm327EngineEcu::ServiceLineIn(const Elm327Answer& a,
                                                          bool headers) const {
  for (const Elm327DataLine& line : a.data) {
    const bool engine = !headers || (header_.empty() ? line.FromEngine() : line.header == header_);
    if (engine && line.data.starts_with("41")) return line.data;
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
