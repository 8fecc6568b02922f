#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/CurvesWindow.h"
#include "app/DynoWindows.h"
#include "app/RunsDialog.h"
#include "common/SessionLog.h"
#include "core/Obd2Vantrel.h"

// The windows beside the main one for kept runs: the runs list, the curves'
// view and the dyno's ("Véhicule", "Puissance"). They stay open while a
// capture goes on and follow the run in the window.
class RunsWindows {
 public:
  using OpenRun = std::function<void(const std::string& path)>;

  RunsWindows(QWidget& window, Obd2Vantrel& logic, SessionLog& log,
              std::function<std::string()> exportPath, char decimalSeparator, OpenRun openRun);

  void ShowRuns();
  void ShowCurves() { curves_.Show({}); }
  void ShowVehicleDialog() { dyno_.ShowVehicleDialog(); }
  void ShowPower() { dyno_.ShowPower(); }
  // The run's chart was drawn again: the curves follow.
  void ChartRedrawn() { curves_.Follow(); }
  // The run or its interval changed: the curves and the power follow.
  void IntervalChanged();

 private:
  QWidget& window_;
  Obd2Vantrel& logic_;
  OpenRun openRun_;
  CurvesWindow curves_;
  DynoWindows dyno_;
  RunsDialog* runsDialog_ = nullptr;
};
