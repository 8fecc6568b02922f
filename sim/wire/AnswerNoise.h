#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

// How one answer line was spoilt on its way to the program.
enum class NoiseKind { kNone, kGarbledDigit, kTruncated, kStrayBytes, kLineError };

std::string_view NoiseName(NoiseKind kind);

// Corrupts now and then an answer line, the same way for the same seed.
class AnswerNoise {
 public:
  explicit AnswerNoise(std::uint32_t seed) : random_(seed) {}

  // Picks what happens to the next answer: one in kOneIn is corrupted.
  NoiseKind Next();
  // The line as spoilt by that kind (a line error shows as a garbage byte).
  std::string Apply(NoiseKind kind, std::string line);

  static constexpr std::uint32_t kOneIn = 8;

 private:
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }
  std::string GarbleDigit(std::string line);

  std::mt19937 random_;  // its output sequence is fixed by the standard
};
