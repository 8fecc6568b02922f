#pragma once

#include <optional>
#include <string>

#include "common/RecordedChannels.h"

// Where the set-up of the link stands, as the answer that ended it tells;
// kBegunAgain: the interface is set up again (it restarted, or a reset was
// typed by hand), the link no longer proved.
enum class LinkSetup { kUnderWay, kReady, kFailed, kBegunAgain };

// The interface a connection found.
struct FoundInterface {
  std::string name;              // "ELM327 v2.1", "ELM323"
  std::optional<int> lineSpeed;  // in baud, 0 over a network link; none: the family names none
};

// What answers established about the link: the interface found, the
// vehicle's OBD standard, the bus protocol and how the set-up ended. One
// answer establishes a few of them; the connection gathers them with Take.
struct LinkFacts {
  std::optional<FoundInterface> interface;
  std::optional<std::string> standard;  // "EOBD", "Inconnu"
  std::optional<std::string> protocol;  // "ISO 15765-4 (CAN 11/500)"
  LinkSetup setup = LinkSetup::kUnderWay;
  std::optional<RecordedChannels> channels;  // besides engine speed; none: engine speed alone

  // Adds what one answer established; an interface found forgets the rest.
  void Take(const LinkFacts& established);
  // "ELM327 v2.1 (38400 bauds)", "ELM323"; empty while none was found.
  std::string InterfaceText() const;
};

// A line speed in words: "38400 bauds", or "Wi-Fi" for a network link (0).
std::string LineSpeedText(int baudRate);
