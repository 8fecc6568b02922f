#include "link/AnswerBuffer.h"

#include <algorithm>

bool AnswerBuffer::Append(std::string_view bytes, bool bounded) {
  const std::size_t room = bounded ? kLimit - std::min(kLimit, text_.size()) : bytes.size();
  text_.append(bytes.substr(0, std::min(room, bytes.size())));
  if (bytes.size() <= room || overflowed_) return false;
  overflowed_ = true;
  return true;
}

std::string AnswerBuffer::Take() {
  std::string answer;
  answer.swap(text_);
  overflowed_ = false;
  return answer;
}

void AnswerBuffer::Clear() {
  text_.clear();
  overflowed_ = false;
}
