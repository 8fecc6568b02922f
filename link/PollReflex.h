#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/RepeatShape.h"

// The poll's reflex: while polling, the thread that reads the line writes the
// request it was armed with the moment a prompt ends an answer of the shape
// it was armed with (the same bytes, only those marked variable changed, to
// hex digits), so the next request never waits for the window's thread. It
// knows bytes only: the polling loop arms it with the last engine-speed
// answer, its values' digits marked (adapter/AnswerShape), and the repeat
// the dialogue asks after it; any other answer is left to the polling loop. The loop arms and
// disarms it, and arms it again after each answer it has seen: the line is
// never more than one request ahead of the loop, so a stop or a full store
// lets one answer go, as without the reflex. The reading thread frames
// answers as the session does (every byte up to the end of the read that
// holds the prompt).
class PollReflex {
 public:
  // Armed with an answer's shape and the request to write after one like it.
  void Arm(const RepeatShape& shape);
  void Disarm();
  // A new line, a new speed: disarmed, and the bytes kept so far dropped.
  void Reset();
  // The bytes of one read: the request to write now, when they end an
  // answer that matches.
  std::optional<std::string> Read(std::string_view bytes);

 private:
  bool Matches(std::string_view answer) const;

  std::mutex mutex_;
  bool armed_ = false;
  std::string shape_;
  std::vector<bool> valueDigit_;  // the shape's bytes that may change
  std::string request_;
  bool ahead_ = false;  // a repeat went out that the loop has not seen yet
  std::string answer_;  // bytes read since the last prompt, up to the shape's length
  std::size_t answerLength_ = 0;
};
