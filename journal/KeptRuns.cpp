#include "journal/KeptRuns.h"

#include <algorithm>
#include <filesystem>

#include "journal/JournalFormat.h"
#include "journal/KeptRunsIndex.h"
#include "journal/RunReader.h"

KeptRun DescribeKeptRun(const std::string& path) {
  const RunRead read = ReadRunFile(path);
  KeptRun run;
  run.path = path;
  run.start =
      read.header.start.empty() ? std::filesystem::path(path).stem().string() : read.header.start;
  run.interface = read.header.interface;
  if (read.header.protocol != journal::kUnknown) run.protocol = read.header.protocol;
  if (read.fault) {
    run.fault = read.fault->fault;
    return run;
  }
  run.samples = static_cast<int>(read.samples.size());
  for (const TRpmSample& sample : read.samples) {
    run.highestRpm = std::max(run.highestRpm, static_cast<int>(sample.Rpm));
  }
  if (run.samples >= 2) {
    run.seconds = SampleSeconds(read, read.samples.size() - 1) - SampleSeconds(read, 0);
    if (run.seconds > 0) run.rate = (run.samples - 1) / run.seconds;
  }
  return run;
}

std::vector<KeptRun> ListKeptRuns(const std::string& folder) {
  const std::atomic<bool> never{false};
  return KeptRunsIndex().List(folder, never);
}

std::string StartCaption(const std::string& start) {
  // YYYY-MM-DDTHH:MM:SS at the least.
  if (start.size() < 19 || start[4] != '-' || start[7] != '-' || start[10] != 'T') return start;
  return start.substr(8, 2) + "/" + start.substr(5, 2) + "/" + start.substr(0, 4) + " " +
         start.substr(11, 8);
}
