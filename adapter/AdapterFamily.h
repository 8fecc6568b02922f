#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "adapter/AdapterContext.h"
#include "adapter/FamilyDialogue.h"

// One adapter family as the finder knows it. Each family folder defines
// its own; AdapterFamilies() lists them.
struct AdapterFamily {
  std::string_view name;  // "ELM327", as the log and the summary name it
  // The speeds tried with the probe once the first try at 9600 baud found
  // nothing; none: the family is found only by its banner at 9600.
  std::span<const int> searchedBaudRates;
  // With searched speeds: the probe sent at each, whether an answer is the
  // probe's at the right speed, and raw bytes as its trace line shows them.
  std::string_view probe;
  bool (*answersProbe)(std::string_view answer);
  std::string (*trace)(std::string_view answer);
  // The reset's banner in a raw answer; none for the first family, whose
  // own dialogue answers the reset every connection starts with.
  bool (*holdsBanner)(std::string_view answer);
  std::unique_ptr<FamilyDialogue> (*makeDialogue)(const AdapterContext& context);
  // One answer holds at most a few KiB, far above any real one: a line that
  // floods without a prompt is cut. False: every byte of an answer is kept.
  bool boundsAnswers = false;
};
