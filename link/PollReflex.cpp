#include "link/PollReflex.h"

#include "common/HexDigit.h"

void PollReflex::Arm(const RepeatShape& shape) {
  const std::lock_guard lock(mutex_);
  shape_ = shape.answer;
  valueDigit_ = shape.variable;
  valueDigit_.resize(shape_.size(), false);
  request_ = shape.request;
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
