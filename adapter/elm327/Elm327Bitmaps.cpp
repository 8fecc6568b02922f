#include "adapter/elm327/Elm327Bitmaps.h"

#include <optional>

#include "adapter/elm327/Elm327Payload.h"

namespace {

constexpr std::uint8_t kEngineSpeedPid = 0x0C;
constexpr int kPidsPerBitmap = 32;

// The bit of pid in the bitmap of its range.
std::uint32_t Bit(std::uint8_t pid) {
  return 1u << (kPidsPerBitmap - 1 - (pid - 1) % kPidsPerBitmap);
}

std::uint8_t RangeOf(std::uint8_t pid) {
  return static_cast<std::uint8_t>((pid - 1) / kPidsPerBitmap * kPidsPerBitmap);
}

}  // namespace

bool Elm327Bitmaps::Take(const Elm327Answer& a, std::uint8_t rangePid, bool headers,
                         const std::string& engineHeader) {
  struct Line {
    std::uint32_t bits;
    bool engine;
  };
  std::vector<Line> lines;
  for (const Elm327DataLine& line : a.data) {
    const std::optional<std::uint32_t> bits = elm327_payload::Bitmap(line.data, rangePid);
    if (!bits) continue;
    const bool engine = engineHeader.empty() ? line.FromEngine() : line.header == engineHeader;
    lines.push_back({*bits, headers && engine});
  }
  if (lines.empty()) return false;
  if (!headers) {
    // Headers off: at 0100 one ECU, or the engine's line is the one with
    // engine speed; later, the lines are the engine's when it alone
    // announced that bitmap.
    const std::uint8_t before = static_cast<std::uint8_t>(rangePid - kPidsPerBitmap);
    const bool engineAlone =
        rangePid != 0 && Announces(engine_, before) && !Announces(others_, before);
    if (lines.size() == 1 && (rangePid == 0 || engineAlone)) lines.front().engine = true;
    for (Line& line : lines) {
      if (rangePid != 0 && engineAlone) line.engine = true;
      if (rangePid != 0 || (line.bits & Bit(kEngineSpeedPid)) == 0) continue;
      line.engine = true;
      break;
    }
  }
  for (const Line& line : lines) (line.engine ? engine_ : others_)[rangePid] |= line.bits;
  return true;
}

bool Elm327Bitmaps::AnnouncesNext(std::uint8_t rangePid) const {
  return Announces(engine_, rangePid) || Announces(others_, rangePid);
}

bool Elm327Bitmaps::Announces(const std::map<std::uint8_t, std::uint32_t>& bitmaps,
                              std::uint8_t rangePid) {
  const auto at = bitmaps.find(rangePid);
  return at != bitmaps.end() && (at->second & 1u) != 0;
}

bool Elm327Bitmaps::Announced(const std::map<std::uint8_t, std::uint32_t>& bitmaps,
                              std::uint8_t pid) {
  const auto at = bitmaps.find(RangeOf(pid));
  return at != bitmaps.end() && (at->second & Bit(pid)) != 0;
}

void Elm327Bitmaps::Clear() {
  engine_.clear();
  others_.clear();
}
