#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "journal/KeptRunsIndex.h"

// Lists the runs folder on a thread of its own, so that reading thousands of
// kept runs never holds the window's thread (where the capture's requests
// go out); the list is handed to `read` on the thread that made the reader.
// A refresh asked while one is under way is made once it ends.
class KeptRunsReader : public QObject {
 public:
  using Read = std::function<void(std::vector<KeptRun> runs)>;
  KeptRunsReader(std::string folder, Read read, QObject* parent = nullptr);
  ~KeptRunsReader() override;

  void Refresh();
  bool reading() const { return reading_; }

 private:
  void Start();
  void Done(std::vector<KeptRun> runs);

  std::string folder_;
  Read read_;
  KeptRunsIndex index_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool reading_ = false;
  bool again_ = false;
};
