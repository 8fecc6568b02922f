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
  // The whole service-01 data of the engine's line holding the engine
  // speed, whatever the order of its PIDs: "410D320C1AF8".
  std::optional<std::string> LineIn(const Elm327Answer& a, bool headers);
  // The engine's first service-01 line, engine speed or not (a bitmap); the
  // engine's usual address while none is picked.
  std::optional<std::string> ServiceLineIn(const Elm327Answer& a, bool headers) const;
  // The picked ECU's header; empty until one is picked.
  const std::string& Header() const { return header_; }
  void Forget() { header_.clear(); }

  // An engine-speed line: service 01 holding PID 0C and its two data bytes.
  static bool IsSpeedData(const Elm327DataLine& line);

 private:
  void Pick(const Elm327Answer& a);

  std::string header_;
};
