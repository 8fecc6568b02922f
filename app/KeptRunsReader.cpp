#include "app/KeptRunsReader.h"

#include <QMetaObject>

KeptRunsReader::KeptRunsReader(std::string folder, Read read, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), read_(std::move(read)) {}

// A listing under way stops at its next file; its list is never handed on.
KeptRunsReader::~KeptRunsReader() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void KeptRunsReader::Refresh() {
  if (reading_) {
    again_ = true;
    return;
  }
  Start();
}

void KeptRunsReader::Start() {
  reading_ = true;
  if (thread_.joinable()) thread_.join();  // the last listing's thread, done
  thread_ = std::thread([this] {
    std::vector<KeptRun> runs = index_.List(folder_, stop_);
    if (stop_) return;
    QMetaObject::invokeMethod(
        this, [this, runs = std::move(runs)]() mutable { Done(std::move(runs)); },
        Qt::QueuedConnection);
  });
}

void KeptRunsReader::Done(std::vector<KeptRun> runs) {
  reading_ = false;
  if (again_) {
    again_ = false;
    Start();
  }
  read_(std::move(runs));
}
