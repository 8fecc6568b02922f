#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "analysis/WheelPower.h"

class QChart;
class QChartView;

// One run's wheel power, named as the view's legend says it.
struct PowerRun {
  std::string name;
  WheelPowerCurve curve;
};

// "Puissance": the wheel power (kW, with a ch axis) and torque (N·m)
// against engine speed of the run in the window and the kept runs laid over
// it, corrected and as measured; each run's conditions in the legend, its
// peaks, a partial pull and what the figures rest on under the chart. One
// window, drawn again when the run or its interval changes.
class PowerView : public QDialog {
  Q_OBJECT

 public:
  explicit PowerView(QWidget* parent = nullptr);

  // Draws these runs (the first: the run in the window) with these car
  // settings; the image and the curve go beside that export file.
  void Show(std::vector<PowerRun> runs, const VehicleSettings& vehicle,
            const std::string& exportPath, char decimalSeparator);

  // The buttons' work, said under the chart: true when written.
  bool SaveImage();
  bool ExportCurve();

 private:
  QChart* Chart() const;
  QString Notes() const;
  void Say(const QString& text);

  std::vector<PowerRun> runs_;
  VehicleSettings vehicle_;
  std::string exportPath_;
  char separator_ = ',';
  QChartView* view_;
  QLabel* peaks_;
  QLabel* partial_;  // a pull that did not reach its end, in red
  QLabel* notes_;
  QLabel* status_;
  QPushButton* saveImage_;
  QPushButton* exportCurve_;
};
