#pragma once

#include <string>
#include <vector>

#include "common/LinkFacts.h"

// Link facts as one line a test compares, only those established:
// "interface: ELM327 v1.5 @ 38400 | standard: EOBD | protocol: ISO 9141-2 | ready".
inline std::string LinkFactsText(const LinkFacts& facts) {
  std::vector<std::string> parts;
  if (facts.interface) {
    const auto& speed = facts.interface->lineSpeed;
    parts.push_back("interface: " + facts.interface->name +
                    (speed ? " @ " + std::to_string(*speed) : std::string()));
  }
  if (facts.standard) parts.push_back("standard: " + *facts.standard);
  if (facts.protocol) parts.push_back("protocol: " + *facts.protocol);
  if (facts.setup == LinkSetup::kReady) parts.emplace_back("ready");
  if (facts.setup == LinkSetup::kFailed) parts.emplace_back("failed");
  if (facts.setup == LinkSetup::kBegunAgain) parts.emplace_back("begun again");
  if (facts.channels) {
    const RecordedChannels& c = *facts.channels;
    std::string names = "channels:";
    for (const auto& [on, name] : {std::pair{c.vehicleSpeed, "speed"},
                                   {c.throttle, "throttle"},
                                   {c.intakeAir, "air"},
                                   {c.baro, "baro"},
                                   {c.coolant, "coolant"}}) {
      if (on) names += std::string(" ") + name;
    }
    parts.push_back(names);
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " | ") + part;
  return text;
}
