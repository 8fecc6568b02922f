// The wheel power of a whole run on the ELM327 road, the car set in the
// "Véhicule" dialog as a person would: the log's peak against the
// simulator's truth, corrected by the standard's factor.

#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "WindowSession.h"
#include "app/VehicleDialog.h"

namespace {

// A number as the log writes it, either decimal separator.
double Number(const QString& text) {
  return QString(text).replace(',', '.').toDouble();
}

class DynoRunTest : public WindowSession {
 protected:
  // The simulator's car in the dialog: its mass and rotating inertia; Cd·A,
  // Crr and the standard (SAE J1349) left at their defaults, which are its own.
  void SetTheSimulatorsCar() {
    Click("btVehicle");
    auto* dialog = form.findChild<VehicleDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QDoubleSpinBox*>("mass")->setValue(1250);
    dialog->findChild<QDoubleSpinBox*>("inertia")->setValue(8);
    dialog->accept();
  }
  // Records from the idle through the simulator's first pull and past it.
  bool RecordAPull() {
    const SampleStore& store = form.Logic().store();
    return Capture(
        [&] { return store.sampleCount > 1 && store.samples[store.sampleCount - 1].Time > 16; },
        30000);
  }
  // The log's power line, once the pull is found.
  QString PowerLine() {
    RunUntil([&] { return !LogLines().filter("Puissance maximale à la roue : ").isEmpty(); });
    const QStringList lines = LogLines().filter("Puissance maximale à la roue : ");
    return lines.isEmpty() ? QString() : lines.back();
  }
};

struct BaudCase {
  const char* baud;
};

class DynoAtBaud : public DynoRunTest, public testing::WithParamInterface<BaudCase> {};

TEST_P(DynoAtBaud, PeakWheelPowerWithinTwoPercentOfTheTruthAndCorrected) {
  auto sim = StartSim(
      {"--family", "elm327", "--baud", GetParam().baud, "--intake-c", "30", "--baro-kpa", "97"});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  SetTheSimulatorsCar();
  ASSERT_TRUE(RecordAPull());
  const QString line = PowerLine();
  static const QRegularExpression form(
      "^Puissance maximale à la roue : ([0-9]+[,.][0-9]) kW \\(([0-9]+[,.][0-9]) ch\\) à "
      "[0-9]+00 tr/min, couple [0-9]+ N·m à [0-9]+00 tr/min ; corrigée SAE J1349 : "
      "([0-9]+[,.][0-9]) kW \\([0-9]+[,.][0-9] ch\\), facteur 1[,.]035\\.$");
  const QRegularExpressionMatch m = form.match(line);
  ASSERT_TRUE(m.hasMatch()) << line.toStdString();
  EXPECT_EQ(sim->Stop(), 0);
  double truthKw = 0.0;
  for (const TruthRecord& r : sim->Truth()) truthKw = std::max(truthKw, r.wheelKw.value_or(0.0));
  ASSERT_GT(truthKw, 50.0);
  const double kw = Number(m.captured(1));
  std::cout << "  at " << GetParam().baud << " baud: " << kw << " kW at the wheels, truth "
            << truthKw << " kW (" << 100.0 * (kw - truthKw) / truthKw << " %)\n";
  EXPECT_NEAR(kw, truthKw, 0.02 * truthKw);
  // Each figure rounded to 0.1 from the unrounded power.
  EXPECT_NEAR(Number(m.captured(2)), kw / 0.7355, 0.05 / 0.7355 + 0.05);
  // 30 °C and 97 kPa of dry air: J1349's factor, 1.0346 (logged 1,035); both
  // powers rounded to 0.1.
  const double factor = 1.176 * (99.0 / 97.0) * std::sqrt((273.15 + 30.0) / 298.0) - 0.176;
  EXPECT_NEAR(Number(m.captured(3)), kw * factor, 0.05 * factor + 0.05);
  EXPECT_TRUE(LogLines().filter("Accélération incomplète").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(DynoRunTest, DynoAtBaud,
                         testing::Values(BaudCase{"38400"}, BaudCase{"115200"}),
                         [](const testing::TestParamInfo<BaudCase>& info) {
                           return std::string("baud_") + info.param.baud;
                         });

}  // namespace
