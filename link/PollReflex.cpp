#include "link/PollReflex.h"

#include "common/HexDigit.h"
#include "common/Service01Pid.h"

namespace {

// The byte whose two hex digits are at j, a space before them skipped; j
// moves past them.
std::optional<int> HexByte(std::string_view text, std::size_t& j) {
  std::size_t k = j;
  if (k < text.size() && text[k] == ' ') ++k;
  if (k + 2 > text.size() || HexDigitValue(text[k]) < 0 || HexDigitValue(text[k + 1]) < 0)
    return std::nullopt;
  j = k + 2;
  return HexDigitValue(text[k]) * 16 + HexDigitValue(text[k + 1]);
}

// Where a service-01 answer starts at i ("41", then each PID with its data
// bytes), marks the data bytes' digits, which change from answer to answer
// while the PIDs stay; the index past the last PID read, i when none.
std::size_t MarkValues(std::string_view text, std::size_t i, std::vector<bool>& digit) {
  if (text.substr(i, 2) != "41") return i;
  std::size_t end = i;
  std::size_t j = i + 2;
  while (const std::optional<int> pid = HexByte(text, j)) {
    std::vector<std::size_t> values;
    for (int left = Service01DataBytes(*pid); left > 0 && HexByte(text, j); --left) {
      values.push_back(j - 2);
    }
    if (values.empty() || values.size() != static_cast<std::size_t>(Service01DataBytes(*pid))) {
      break;
    }
    for (const std::size_t at : values) digit[at] = digit[at + 1] = true;
    end = j;
  }
  return end;
}

// The hex digits of every value field of the answer.
std::vector<bool> ValueDigits(std::string_view text) {
  std::vector<bool> digit(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = MarkValues(text, i, digit);
    if (end > i) i = end - 1;
  }
  return digit;
}

}  // namespace

void PollReflex::Arm(std::string_view answer, std::string_view request) {
  const std::lock_guard lock(mutex_);
  shape_ = std::string(answer);
  valueDigit_ = ValueDigits(answer);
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
    if (!valueDigit_[i] || HexDigitValue(answer[i]) < 0) return false;
  }
  return true;
}
