#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes received since the last prompt. When bounded, no real answer
// comes near kLimit, so a line that floods without a prompt cannot grow the
// program: beyond the limit the bytes are dropped until the answer is taken.
class AnswerBuffer {
 public:
  static constexpr std::size_t kLimit = 4096;

  // Appends what fits (everything when not bounded); true when these bytes
  // are the first of the answer to be dropped.
  bool Append(std::string_view bytes, bool bounded);
  // The answer kept so far; the buffer starts empty and accepting again.
  std::string Take();
  void Clear();
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool overflowed_ = false;
};
