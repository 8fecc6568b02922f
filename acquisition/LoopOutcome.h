#pragma once

#include <string>

// What the polling loop's handling of an answer, of a silence or of a stop
// led to. The loop and the dialogues below it only report; the core acts on
// it once the handling has returned: it stops, disconnects, shows, observes
// again and follows the journal.
struct LoopOutcome {
  bool stored = false;       // a sample went into the store
  bool storeFull = false;    // that sample filled the store: the capture stops
  bool ready = false;        // the set-up ended with the link proved
  bool readyAgain = false;   // stopped and the last request answered: the link is ready
  bool setupFailed = false;  // the set-up cannot go on: the session ends
  bool linkLost = false;     // the set-up's request went unanswered: the session ends
  std::string written;       // the last request the loop wrote; empty: none
};
