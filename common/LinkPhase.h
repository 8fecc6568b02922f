#pragma once

#include "common/LinkFacts.h"

// Where the session with the interface stands, as the rest of the program
// sees it, whatever the adapter family.
enum class LinkPhase { kIdle, kConnecting, kReady, kObserving, kManualCommand };

// Where an answer leaves the phase, by what it reported of the set-up: a
// set-up ended proves the link, one begun again (a chip that restarted, a
// reset typed by hand) is connecting, and a manual command's answer returns
// to ready. A failed set-up moves nothing: the session ends.
constexpr LinkPhase PhaseAfterAnswer(LinkPhase phase, LinkSetup setup) {
  if (phase == LinkPhase::kIdle || setup == LinkSetup::kFailed) return phase;
  if (setup == LinkSetup::kBegunAgain) return LinkPhase::kConnecting;
  if (setup == LinkSetup::kReady) return LinkPhase::kReady;
  return phase == LinkPhase::kManualCommand ? LinkPhase::kReady : phase;
}
