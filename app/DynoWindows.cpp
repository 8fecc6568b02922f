#include "app/DynoWindows.h"

#include <filesystem>
#include <span>

#include "analysis/PullCurves.h"
#include "analysis/RunPower.h"
#include "app/RunView.h"
#include "app/VehicleDialog.h"
#include "journal/KeptRuns.h"
#include "journal/RunReader.h"

DynoWindows::DynoWindows(QWidget& window, Obd2Vantrel& logic, SessionLog& log,
                         std::function<std::string()> exportPath, char decimalSeparator,
                         VehicleSettingsFile file)
    : window_(window),
      logic_(logic),
      log_(log),
      exportPath_(std::move(exportPath)),
      separator_(decimalSeparator),
      file_(std::move(file)) {
  const VehicleSettingsFile::Read read = file_.Load();
  vehicle_ = read.settings;
  for (const std::string& refused : read.refused) {
    log_.Append("Réglage du véhicule illisible, valeur par défaut gardée : " + refused + ".");
  }
  logic_.SetVehicle(vehicle_);
}

void DynoWindows::ShowVehicleDialog() {
  auto* dialog = new VehicleDialog(vehicle_, &window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::accepted, dialog, [this, dialog] {
    vehicle_ = dialog->Settings();
    file_.Save(vehicle_);
    logic_.SetVehicle(vehicle_);
    Refresh();
  });
  dialog->open();
}

void DynoWindows::ShowPower() {
  if (view_ == nullptr) view_ = new PowerView(&window_);
  Refresh();
  view_->show();
  view_->raise();
}

void DynoWindows::LayOver(const std::vector<std::string>& paths) {
  laidOver_ = paths;
  RunChanged();
}

void DynoWindows::RunChanged() {
  if (view_ != nullptr && view_->isVisible()) Refresh();
}

void DynoWindows::Refresh() {
  if (view_ != nullptr) view_->Show(Runs(), vehicle_, exportPath_(), separator_);
}

// The run in the window over its interval (record 0, the capture's start,
// left out), then the kept runs over their pulls found.
std::vector<PowerRun> DynoWindows::Runs() const {
  std::vector<PowerRun> runs;
  const SampleStore& store = logic_.store();
  if (store.sampleCount > 1) {
    const std::span<const TRpmSample> run(store.samples.data() + 1,
                                          static_cast<std::size_t>(store.sampleCount - 1));
    const ChannelStore& channels = logic_.channels();
    const SelectedInterval& interval = logic_.interval();
    runs.push_back(
        {"Enregistrement affiché",
         RunPower(run, SpanBetween(run, interval.selStart, interval.selEnd),
                  {channels.rows.data(), static_cast<std::size_t>(channels.rowCount)}, vehicle_)});
  }
  for (const std::string& path : laidOver_) {
    if (runs.size() == RunView::kMostRuns) break;
    const RunRead read = ReadRunFile(path);
    if (read.fault) continue;
    const std::string name = read.header.start.empty() ? std::filesystem::path(path).stem().string()
                                                       : StartCaption(read.header.start);
    runs.push_back({name, RunPower(read.samples, std::nullopt, read.channels, vehicle_)});
  }
  return runs;
}
