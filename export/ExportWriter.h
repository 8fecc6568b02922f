#pragma once

#include <string>

#include "common/SampleStore.h"
#include "common/SelectedInterval.h"
#include "common/SessionLog.h"

// Writes the samples of the selected interval as "time;rpm" lines, the time
// counted from the interval start, for the dyno program.
class ExportWriter {
 public:
  ExportWriter(const SampleStore& store, const SelectedInterval& interval, SessionLog& log,
               char decimalSeparator);

  // path: the file to create or replace, UTF-8, handed to the system as is.
  void btExpClick(const std::string& path);

 private:
  std::string ExportText() const;

  const SampleStore& store_;
  const SelectedInterval& interval_;
  SessionLog& log_;
  char decimalSeparator_;
};
