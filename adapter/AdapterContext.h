#pragma once

#include <functional>

#include "common/CommandSender.h"
#include "common/SessionLog.h"
#include "common/WindowControls.h"

// What an adapter's dialogue acts through.
struct AdapterContext {
  SessionLog& log;
  CommandSender& sender;
  WindowControls& controls;  // the lamp and the buttons, through ShowLinkPhase
  // A failure that ends the session (the port is closed at once).
  std::function<void()> disconnect;
};
