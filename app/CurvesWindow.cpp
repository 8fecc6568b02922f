#include "app/CurvesWindow.h"

#include <filesystem>

#include "journal/KeptRuns.h"
#include "journal/RunReader.h"
#include "platform/RegionalSettings.h"

CurvesWindow::CurvesWindow(const Obd2Vantrel& logic, QWidget& window)
    : logic_(logic), window_(window) {
  follow_.setSingleShot(true);
  follow_.setInterval(0);
  connect(&follow_, &QTimer::timeout, this, [this] {
    if (view_ && view_->isVisible()) Draw();
  });
}

// Each kept run is read once, with its channels: its throttle and speed are
// drawn and its pull found as when it is opened.
void CurvesWindow::Show(const std::vector<std::string>& laidOver) {
  laidOver_.clear();
  for (const std::string& path : laidOver) {
    if (laidOver_.size() + 1 == RunView::kMostRuns) break;
    const RunRead read = ReadRunFile(path);
    if (read.fault) continue;
    const std::string name = read.header.start.empty() ? std::filesystem::path(path).stem().string()
                                                       : StartCaption(read.header.start);
    laidOver_.push_back(CurvesOf(name, read.samples, std::nullopt, read.channels));
  }
  Draw();
  view_->show();
  view_->raise();
}

void CurvesWindow::Follow() {
  if (view_ && view_->isVisible()) follow_.start();
}

std::vector<PullCurves> CurvesWindow::Runs() const {
  const SampleStore& store = logic_.store();
  const std::span<const TRpmSample> shown(store.samples.data(),
                                          static_cast<std::size_t>(store.sampleCount));
  std::vector<PullCurves> runs;
  if (!shown.empty()) {
    const SelectedInterval& interval = logic_.interval();
    const ChannelStore& channels = logic_.channels();
    runs.push_back(CurvesOf("Enregistrement affiché", shown,
                            SpanBetween(shown, interval.selStart, interval.selEnd),
                            {channels.rows.data(), static_cast<std::size_t>(channels.rowCount)}));
  }
  runs.insert(runs.end(), laidOver_.begin(), laidOver_.end());
  return runs;
}

void CurvesWindow::Draw() {
  if (view_) {
    view_->Draw(Runs());
  } else {
    view_ = new RunView(Runs(), DecimalSeparator(), &window_);
  }
}
