#pragma once

#include <optional>
#include <string>
#include <string_view>

// What one answer meant to the polling loop, as the adapter's dialogue
// tells it once it has traced and handled the answer.
struct AnswerMeaning {
  enum class Kind {
    kOther,        // set-up, manual command, error: nothing for the loop
    kEngineSpeed,  // "410C" and its field, while observing
    kWrongPid,     // service-01 data but no engine speed, while observing: ask again
  };

  // "410C" and the field of a filtered answer, or kOther when it is no
  // engine-speed answer.
  static AnswerMeaning EngineSpeed(std::string_view filtered);
  static AnswerMeaning WrongPid() { return AnswerMeaning{Kind::kWrongPid, {}, {}}; }

  Kind kind = Kind::kOther;
  std::string field;       // the engine speed's hexadecimal digits as received
  std::optional<int> rpm;  // none when the field does not convert
};
