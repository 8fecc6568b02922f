#include "journal/KeptRunsIndex.h"

#include <algorithm>

#include "journal/JournalFormat.h"

KeptRunsIndex::KeptRunsIndex(Describe describe) : describe_(std::move(describe)) {}

// ISO times of one zone, and file names made of them, sort as their moments do.
std::vector<KeptRun> KeptRunsIndex::List(const std::string& folder, const std::atomic<bool>& stop) {
  const std::lock_guard lock(mutex_);
  std::map<std::string, Entry> listed;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
    if (stop) break;
    if (file.path().extension() != journal::kFileExtension) continue;
    if (!file.is_regular_file(error)) continue;
    const std::string path = file.path().string();
    Entry entry{file.file_size(error), file.last_write_time(error), {}};
    const auto known = entries_.find(path);
    if (known != entries_.end() && known->second.size == entry.size &&
        known->second.modified == entry.modified) {
      entry.run = known->second.run;
    } else {
      entry.run = describe_(path);
    }
    listed.emplace(path, std::move(entry));
  }
  entries_ = std::move(listed);
  std::vector<KeptRun> runs;
  runs.reserve(entries_.size());
  for (const auto& [path, entry] : entries_) runs.push_back(entry.run);
  std::sort(runs.begin(), runs.end(), [](const KeptRun& a, const KeptRun& b) {
    return a.start != b.start ? a.start > b.start : a.path > b.path;
  });
  return runs;
}
