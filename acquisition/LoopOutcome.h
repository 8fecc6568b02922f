#pragma once

#include <optional>
#include <string>

// What the polling loop's handling of an answer, of a silence or of a stop
// led to. The loop and the dialogues below it only report; the core acts on
// it once the handling has returned: it stops, disconnects, shows, observes
// again and follows the journal.
struct LoopOutcome {
  std::optional<int> engineSpeed;  // an engine speed taken: the gauge shows it
  bool gaugeWidened = false;       // the gauge's full scale grew (SpeedSampler::gaugeMax)
  bool liveChanged = false;        // a vehicle speed or throttle came (SpeedSampler::live)
  // A sample went into the store, or channels without engine speed were
  // taken while polling: the answer was the loop's own, not rejected.
  bool stored = false;
  bool storeFull = false;    // that sample filled the store: the capture stops
  bool ready = false;        // the set-up ended with the link proved
  bool readyAgain = false;   // stopped and the last request answered: the link is ready
  bool setupFailed = false;  // the set-up cannot go on: the session ends
  bool linkLost = false;     // the set-up's request went unanswered: the session ends
  std::string written;       // the last request the loop wrote; empty: none
};
