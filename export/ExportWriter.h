#pragma once

#include <string>
#include <vector>

#include "common/SampleStore.h"
#include "common/SelectedInterval.h"
#include "common/SessionLog.h"
#include "common/TRpmSample.h"
#include "export/ExportMode.h"

// Writes the samples of the selected interval as "time;rpm" lines for the dyno
// program: as recorded, the time counted from the interval start, or
// resampled on a uniform grid (InterpolatedExport). The file is replaced
// whole or not at all (ReplaceFile); an export with nothing to write leaves
// it as it was.
class ExportWriter {
 public:
  ExportWriter(const SampleStore& store, const SelectedInterval& interval, SessionLog& log,
               char decimalSeparator);

  // path: the file to create or replace, UTF-8, handed to the system as is.
  void Write(const std::string& path, ExportMode mode = ExportMode::Direct);

 private:
  std::string ExportText(const std::vector<TRpmSample>& samples, ExportMode mode) const;
  // Each sample as recorded, timed from the interval start.
  std::string DirectText(const std::vector<TRpmSample>& samples) const;
  // What was written, where, and from which interval.
  std::string WrittenLine(const std::string& path, const std::string& text) const;

  const SampleStore& store_;
  const SelectedInterval& interval_;
  SessionLog& log_;
  char decimalSeparator_;
};
