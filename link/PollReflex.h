#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The poll's reflex: while polling, the thread that reads the line writes the
// repeat request the moment a prompt ends an answer shaped as the last
// engine-speed answer (the same bytes, only the values' hex digits changed:
// the engine speed's and those of the channels asked with it),
// so the next request never waits for the window's thread. Such an answer
// means the same to the adapter's dialogue, which then asks for the same
// repeat; any other answer is left to the polling loop. The loop arms and
// disarms it, and arms it again after each answer it has seen: the line is
// never more than one request ahead of the loop, so a stop or a full store
// lets one answer go, as without the reflex. The reading thread frames
// answers as the session does (every byte up to the end of the read that
// holds the prompt).
class PollReflex {
 public:
  // Armed with the engine-speed answer just handled and the repeat request sent after it.
  void Arm(std::string_view answer, std::string_view request);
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
  std::vector<bool> valueDigit_;  // the shape's positions that may change
  std::string request_;
  bool ahead_ = false;  // a repeat went out that the loop has not seen yet
  std::string answer_;  // bytes read since the last prompt, up to the shape's length
  std::size_t answerLength_ = 0;
};
