#pragma once

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <vector>

#include "analysis/PullCurves.h"

class QChart;
class QChartView;

// The runs' curves, one colour a run and a legend naming each: engine speed
// against the time since each run's pull began, and the relative torque
// (solid) and power (dashed) against engine speed, with the rpm of each
// run's peaks; under the engine speed, where the runs read them, the
// throttle and the vehicle speed against the same time. The charts scroll
// where the screen is lower than they are. Drawn again with other runs, it
// keeps its place and size.
class RunView : public QDialog {
  Q_OBJECT

 public:
  // decimalSeparator: the window's, for the axes' numbers.
  RunView(const std::vector<PullCurves>& runs, char decimalSeparator, QWidget* parent = nullptr);

  void Draw(const std::vector<PullCurves>& runs);

  static constexpr int kMostRuns = 6;  // more would not stay readable

 private:
  QWidget* Charts(const std::vector<PullCurves>& runs);
  QChartView* SpeedChart(const std::vector<PullCurves>& runs);
  QChartView* TorqueChart(const std::vector<PullCurves>& runs);
  QChartView* ChannelsChart(const std::vector<PullCurves>& runs);
  QChart* NewChart(const QString& title) const;
  static QString Peaks(const std::vector<PullCurves>& runs);
  void FitScreen(const QWidget& charts);

  char separator_;
  QScrollArea* scroll_;
};
