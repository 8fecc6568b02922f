#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "journal/KeptRuns.h"

// The runs folder's list kept between listings: each file is read again only
// when its size or modification time changed since, so that listing a folder
// of thousands of runs again costs a look at each file's entry, not a parse.
// May list from any thread, one listing at a time.
class KeptRunsIndex {
 public:
  using Describe = std::function<KeptRun(const std::string& path)>;
  explicit KeptRunsIndex(Describe describe = DescribeKeptRun);

  // The runs in the folder (its .obdrun files), newest first; none when the
  // folder is missing. Once stop is set, returns at once with what it has.
  std::vector<KeptRun> List(const std::string& folder, const std::atomic<bool>& stop);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    KeptRun run;
  };

  Describe describe_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // by path, those of the last listing
};
