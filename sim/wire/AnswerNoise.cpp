#include "sim/wire/AnswerNoise.h"

#include <array>
#include <cctype>
#include <vector>

namespace {

constexpr std::array<NoiseKind, 4> kCorruptions = {NoiseKind::kGarbledDigit, NoiseKind::kTruncated,
                                                   NoiseKind::kStrayBytes, NoiseKind::kLineError};
constexpr std::string_view kGarbledDigits = "GJ#%";
constexpr std::string_view kStrayBytes("\x00\xFF\x8A", 3);
constexpr char kFramingGarbage = '\xF0';
constexpr std::size_t kLastByteChars = 3;  // " F8"

}  // namespace

std::string_view NoiseName(NoiseKind kind) {
  switch (kind) {
    case NoiseKind::kGarbledDigit: return "garbled-digit";
    case NoiseKind::kTruncated: return "truncated";
    case NoiseKind::kStrayBytes: return "stray-bytes";
    case NoiseKind::kLineError: return "line-error";
    case NoiseKind::kNone: break;
  }
  return "";
}

NoiseKind AnswerNoise::Next() {
  if (Below(kOneIn) != 0) return NoiseKind::kNone;
  return kCorruptions[Below(kCorruptions.size())];
}

std::string AnswerNoise::Apply(NoiseKind kind, std::string line) {
  switch (kind) {
    case NoiseKind::kGarbledDigit: return GarbleDigit(std::move(line));
    case NoiseKind::kTruncated:
      if (line.size() > kLastByteChars) line.resize(line.size() - kLastByteChars);
      return line;
    case NoiseKind::kStrayBytes:
      line.insert(Below(line.size() + 1), kStrayBytes.substr(0, 1 + Below(kStrayBytes.size())));
      return line;
    case NoiseKind::kLineError:
      if (!line.empty()) line[Below(line.size())] = kFramingGarbage;
      return line;
    case NoiseKind::kNone: break;
  }
  return line;
}

std::string AnswerNoise::GarbleDigit(std::string line) {
  std::vector<std::size_t> digits;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (std::isxdigit(static_cast<unsigned char>(line[i]))) digits.push_back(i);
  }
  if (digits.empty()) return line;
  line[digits[Below(digits.size())]] = kGarbledDigits[Below(kGarbledDigits.size())];
  return line;
}
