#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "analysis/VehicleSettings.h"
#include "app/PowerView.h"
#include "app/VehicleSettingsFile.h"
#include "common/SessionLog.h"
#include "core/Obd2Vantrel.h"

// The window's dyno: the car's settings (read from the settings file at
// start, changed in the "Véhicule" dialog, handed to the logic for its log
// line) and the one "Puissance" view, drawn again as the run in the window,
// its interval or the runs laid over change.
class DynoWindows {
 public:
  DynoWindows(QWidget& window, Obd2Vantrel& logic, SessionLog& log,
              std::function<std::string()> exportPath, char decimalSeparator,
              VehicleSettingsFile file = VehicleSettingsFile());

  void ShowVehicleDialog();
  void ShowPower();
  // Kept runs to lay over the run in the window (the runs list's "Superposer").
  void LayOver(const std::vector<std::string>& paths);
  // The run or its interval changed: the view, when shown, follows.
  void RunChanged();

  const VehicleSettings& Vehicle() const { return vehicle_; }
  PowerView* View() const { return view_; }

 private:
  void Refresh();
  std::vector<PowerRun> Runs() const;

  QWidget& window_;
  Obd2Vantrel& logic_;
  SessionLog& log_;
  std::function<std::string()> exportPath_;
  char separator_;
  VehicleSettingsFile file_;
  VehicleSettings vehicle_;
  std::vector<std::string> laidOver_;
  PowerView* view_ = nullptr;
};
