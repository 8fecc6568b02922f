#pragma once

#include <optional>
#include <string>

#include "adapter/elm327/Elm327Answer.h"

// Which ECU's lines carry the engine speed. With headers off every line is
// taken for the engine's. With headers on, the first answer holding
// engine-speed lines picks the ECU: the one at the engine's usual address
// when it answers (7E8, 18DAF110, source 10), else the one at the lowest
// address; its lines alone count from then on.
class Elm327EngineEcu {
 public:
  // "410C" and the two data bytes of the engine's engine-speed line, if any.
  std::optional<std::string> SpeedIn(const Elm327Answer& a, bool headers);
  // The picked ECU's header; empty until one is picked.
  const std::string& Header() const { return header_; }
  void Forget() { header_.clear(); }

  // An engine-speed line: "410C" and at least the two data bytes.
  static bool IsSpeedData(const Elm327DataLine& line);

 private:
  void Pick(const Elm327Answer& a);

  std::string header_;
};
