#pragma once

#include <optional>
#include <string>
#include <vector>

// One kept run of the runs folder, as the list of runs shows it.
struct KeptRun {
  std::string path;
  std::string start;      // the header's start, or the file's name without its extension
  std::string interface;  // empty when the header names none
  std::string protocol;   // the bus protocol; empty when the header names none
  int samples = 0;
  double seconds = 0.0;  // from the first sample to the last
  double rate = 0.0;     // samples a second, 0 for fewer than two
  int highestRpm = 0;
  std::optional<std::string> fault;  // why the file does not read as a run

  bool operator==(const KeptRun&) const = default;
};

// The runs in the folder (its .obdrun files), newest first; none when the
// folder is missing.
std::vector<KeptRun> ListKeptRuns(const std::string& folder);
KeptRun DescribeKeptRun(const std::string& path);
// "21/12/2026 14:03:22" for a header's "2026-12-21T14:03:22.517+01:00";
// any other text as it is.
std::string StartCaption(const std::string& start);
