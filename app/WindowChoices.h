#pragma once

#include <QWidget>
#include <string>

#include "app/WindowLayout.h"
#include "core/Obd2Vantrel.h"
#include "platform/RememberedChoices.h"

// What the window remembers from one start to the next: the port of the
// last start, the export file and mode, the channels' choice and the line's
// speed raise; brought back at start and kept as they change.
class WindowChoices {
 public:
  // The port of the last start while it is listed (or a typed address), else
  // the first listed; none remembered, the first serial port, shown as typed
  // where the machine has none.
  void SelectPort(WindowLayout& ui, Obd2Vantrel& logic) const;
  // The export file and mode and the channels' choice of the last start,
  // kept as they change.
  void Restore(QWidget& window, WindowLayout& ui, Obd2Vantrel& logic);
  void SetPort(const std::string& port) { remembered_.SetPort(port); }

 private:
  RememberedChoices remembered_;
};
