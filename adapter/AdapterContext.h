#pragma once

#include "common/CommandSender.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"

// What an adapter's dialogue acts through: it sends its own set-up
// requests and writes the log; what ends the session or shows the link it
// only reports, in what an answer meant (AnswerMeaning::link.setup).
struct AdapterContext {
  SessionLog& log;
  CommandSender& sender;
  // The line's speed, for a dialogue that may change it; none: it stays.
  SerialLine* line = nullptr;
};
