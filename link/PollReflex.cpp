#include "link/PollReflex.h"

#include <cctype>

namespace {

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Where "41 0C" (or "410C") starts at i, the index just past it; 0 when not.
std::size_t PastSpeedHeader(std::string_view text, std::size_t i) {
  constexpr std::string_view kService = "41";
  constexpr std::string_view kPid = "0C";
  if (text.substr(i, 2) != kService) return 0;
  std::size_t j = i + 2;
  if (j < text.size() && text[j] == ' ') ++j;
  if (j + 2 > text.size() || text[j] != kPid[0] || !SameLetter(text[j + 1], kPid[1])) return 0;
  return j + 2;
}

// The hex digits of every engine-speed field (the four after "41 0C", spaces
// between them allowed).
std::vector<bool> SpeedDigits(std::string_view text) {
  std::vector<bool> digit(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t j = PastSpeedHeader(text, i);
    if (j == 0) continue;
    for (int left = 4; left > 0 && j < text.size(); ++j) {
      if (text[j] == ' ') continue;
      if (!IsHex(text[j])) break;
      digit[j] = true;
      --left;
    }
    i = j - 1;
  }
  return digit;
}

}  // namespace

void PollReflex::Arm(std::string_view answer, std::string_view request) {
  const std::lock_guard lock(mutex_);
  shape_ = std::string(answer);
  speedDigit_ = SpeedDigits(answer);
  request_ = std::string(request);
  armed_ = !request_.empty();
  ahead_ = false;
}

void PollReflex::Disarm() {
  const std::lock_guard lock(mutex_);
  armed_ = false;
}

void PollReflex::Reset() {
  const std::lock_guard lock(mutex_);
  armed_ = false;
  answer_.clear();
  answerLength_ = 0;
}

std::optional<std::string> PollReflex::Read(std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  // Past the shape's length no answer can match: the rest is only counted.
  const std::size_t room =
      shape_.size() + 1 > answer_.size() ? shape_.size() + 1 - answer_.size() : 0;
  answer_.append(bytes.substr(0, room));
  answerLength_ += bytes.size();
  if (bytes.find('>') == std::string_view::npos) return std::nullopt;
  const bool matches = armed_ && !ahead_ && answerLength_ == answer_.size() && Matches(answer_);
  answer_.clear();
  answerLength_ = 0;
  if (!matches) return std::nullopt;
  ahead_ = true;
  return request_;
}

bool PollReflex::Matches(std::string_view answer) const {
  if (answer.size() != shape_.size()) return false;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == shape_[i]) continue;
    if (!speedDigit_[i] || !IsHex(answer[i])) return false;
  }
  return true;
}
