#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include "analysis/VehicleSettings.h"

// "Véhicule": what the wheel power needs to know of the car, each field
// with its default beside it. The rotating inertia and the speed at 1000 rpm
// may be left unset (their lowest value): the first is then taken from the
// gear ratio, the second is needed only for runs without vehicle speed.
class VehicleDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VehicleDialog(const VehicleSettings& settings, QWidget* parent = nullptr);

  // The settings as the fields hold them; valid once accepted.
  VehicleSettings Settings() const;

  void accept() override;

 private:
  QDoubleSpinBox* Spin(const char* name, const QString& accessible, double low, double high,
                       int decimals, double step, double value);

  QDoubleSpinBox* mass_;
  QDoubleSpinBox* cda_;
  QDoubleSpinBox* crr_;
  QDoubleSpinBox* inertia_;
  QLineEdit* tyre_;
  QCheckBox* supercharged_;
  QComboBox* standard_;
  QDoubleSpinBox* kmhPer1000_;
  QLabel* problem_;
};
