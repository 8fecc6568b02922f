#pragma once

#include "adapter/AdapterDialogue.h"

// An adapter family's dialogue as the finder drives it while it looks for
// the interface on the line.
class FamilyDialogue : public AdapterDialogue {
 public:
  // The speed the line runs at, for the family's detection line; 0 over a
  // network link (a Wi-Fi adapter).
  virtual void SetBaudRate(int baudRate) = 0;
  // The reset went out already (the first try): as Start, without sending.
  virtual void Adopt() = 0;
  // The family's banner came since the last Start or Adopt.
  virtual bool Detected() const = 0;
};
