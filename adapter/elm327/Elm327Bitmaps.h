#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "adapter/elm327/Elm327Answer.h"

// The support bitmaps (0100, 0120, 0140) of every ECU that answers them,
// one line per ECU, sorted into the engine's and the others'. With headers
// on the engine's line is the picked ECU's (or the one at the engine's usual
// address); with headers off it is the 0100 line that announces engine
// speed, and a later bitmap's lines are the engine's when it alone announced
// that bitmap; otherwise they cannot be told apart and count as the others'.
class Elm327Bitmaps {
 public:
  // The answer to the bitmap of rangePid; false when it held none.
  bool Take(const Elm327Answer& a, std::uint8_t rangePid, bool headers,
            const std::string& engineHeader);
  // Whether any ECU announces the bitmap after rangePid.
  bool AnnouncesNext(std::uint8_t rangePid) const;
  bool FromEngine(std::uint8_t pid) const { return Announced(engine_, pid); }
  bool FromAnother(std::uint8_t pid) const { return Announced(others_, pid); }
  void Clear();

 private:
  static bool Announced(const std::map<std::uint8_t, std::uint32_t>& bitmaps, std::uint8_t pid);
  // Whether the bitmap of rangePid announces the next one.
  static bool Announces(const std::map<std::uint8_t, std::uint32_t>& bitmaps,
                        std::uint8_t rangePid);

  std::map<std::uint8_t, std::uint32_t> engine_;  // by range
  std::map<std::uint8_t, std::uint32_t> others_;  // by range, every other ECU's together
};
