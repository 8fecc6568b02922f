#pragma once

#include <string>
#include <string_view>

#include "common/ChannelValues.h"
#include "common/LinkFacts.h"

// What one answer meant, as the adapter's dialogue tells it once it has
// traced and handled the answer: the channel values it carried, what it
// established about the link, and whether the set-up ended with it.
struct AnswerMeaning {
  enum class Kind {
    kOther,        // set-up, manual command, error: nothing for the loop
    kEngineSpeed,  // "410C" and its field, while observing
    kWrongPid,     // service-01 data but no engine speed, while observing: ask again
    kChannels,     // other channels without engine speed, while observing
  };

  // "410C" and the field of a filtered answer, or kOther when it is no
  // engine-speed answer.
  static AnswerMeaning EngineSpeed(std::string_view filtered);
  // The engine speed's field and the values of an answer whose channels,
  // engine speed among them, are parsed already.
  static AnswerMeaning EngineSpeed(std::string_view field, const ChannelValues& values);
  static AnswerMeaning WrongPid() { return AnswerMeaning{Kind::kWrongPid, {}, {}, {}}; }
  // Channel values without engine speed; kOther when they hold none.
  static AnswerMeaning Channels(const ChannelValues& values);

  Kind kind = Kind::kOther;
  std::string field;       // the engine speed's hexadecimal digits as received
  ChannelValues channels;  // the engine speed is none when its field does not convert
  LinkFacts link;          // what the answer established; the set-up's end
  // The interface dropped the request on a byte that came while it was busy
  // (the ELM327's STOPPED): what followed that byte may be running as a
  // command, so the line is out of step.
  bool interrupted = false;
};
