#pragma once

#include <functional>

#include "common/CommandSender.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"
#include "common/SessionView.h"

// What an adapter's dialogue acts through.
struct AdapterContext {
  SessionLog& log;
  CommandSender& sender;
  SessionView& view;  // the proved link
  // A failure that ends the session (the port is closed at once).
  std::function<void()> disconnect;
  // The line's speed, for a dialogue that may change it; none: it stays.
  SerialLine* line = nullptr;
};
