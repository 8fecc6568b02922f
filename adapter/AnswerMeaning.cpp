#include "adapter/AnswerMeaning.h"

#include <optional>

#include "common/ChannelTable.h"
#include "common/HexDigit.h"

namespace {

// Converts one to four hexadecimal characters; nothing when they are not.
std::optional<int> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

AnswerMeaning AnswerMeaning::EngineSpeed(std::string_view filtered) {
  if (filtered.substr(0, 4) != "410C") return AnswerMeaning{};
  const std::string_view field = filtered.substr(4, 4);
  AnswerMeaning meaning{Kind::kEngineSpeed, std::string(field), {}, {}};
  if (const std::optional<int> raw = ParseHex(field)) meaning.channels.engineSpeed = *raw / 4;
  return meaning;
}

AnswerMeaning AnswerMeaning::EngineSpeed(std::string_view field, const ChannelValues& values) {
  return AnswerMeaning{Kind::kEngineSpeed, std::string(field), values, {}};
}

AnswerMeaning AnswerMeaning::Channels(const ChannelValues& values) {
  if (!AnyChannel(values) || values.engineSpeed) return AnswerMeaning{};
  return AnswerMeaning{Kind::kChannels, {}, values, {}};
}
