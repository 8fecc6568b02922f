// The wheel power's line in the log after a pull found and after a drag,
// from the car's settings the window hands to the logic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "LogicFixture.h"

namespace {

std::string SpeedAnswer(double rpm) {
  const int raw = static_cast<int>(std::lround(rpm * 4));
  char answer[32];
  std::snprintf(answer, sizeof answer, "41 0C %02X %02X\r\r>", raw >> 8, raw & 0xFF);
  return answer;
}

// Idle, a steady pull from 2 s to 7 s up to 6000 rpm, a lift.
double Pull(double t) {
  if (t < 2) return 900;
  if (t < 7) return 900 + 1020 * (t - 2);
  return std::max(900.0, 6000 - 2000 * (t - 7));
}

class WheelPowerLogTest : public testing::Test, public LogicFixture {
 protected:
  void Capture(double seconds) {
    logic.StartCapture();
    for (double t = 0; t < seconds; t += 0.05) {
      port.Receive(SpeedAnswer(Pull(t)));
      clock.Advance(0.05);
    }
    logic.StopCapture();
    port.Receive(SpeedAnswer(900));
  }
  // The index of the first line starting so, or the lines' count.
  std::size_t Find(const std::string& start) const {
    const auto at = std::find_if(log.lines.begin(), log.lines.end(),
                                 [&](const std::string& l) { return l.starts_with(start); });
    return static_cast<std::size_t>(at - log.lines.begin());
  }
  // The power at the top of the pull, 6000 rpm rising 1020 rpm a second, in
  // the car's settings: 20 km/h at 1000 rpm, 1300 kg, 8 %, Crr 0.012, Cd·A
  // 0.65 m², 1.2 kg/m³.
  static double TopKw() {
    const double k = 20.0 / 1000.0 / 3.6;
    const double v = 6000 * k;
    return v * (1300 * 1.08 * 1020 * k + 1300 * 9.81 * 0.012 + 0.5 * 1.2 * 0.65 * v * v) / 1000;
  }
};

TEST_F(WheelPowerLogTest, FollowsTheTorqueLineAfterAPullFoundAndAfterADrag) {
  VehicleSettings car;
  car.kmhPer1000Rpm = 20.0;
  logic.SetVehicle(car);
  ProveLink();
  Capture(10.0);
  const std::size_t torque = Find("Couple relatif maximal à ");
  ASSERT_LT(torque + 1, log.lines.size());
  const std::string& line = log.lines[torque + 1];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      line, m,
      std::regex("Puissance maximale à la roue : ([0-9]+),([0-9]) kW \\([0-9]+,[0-9] ch\\) à "
                 "6000 tr/min, couple [0-9]+ N·m à [0-9]+00 tr/min ; correction non applicable "
                 "\\(SAE J1349 : air d'admission ou pression non enregistrés\\)\\.")))
      << line;
  EXPECT_NEAR(std::stod(m[1].str() + "." + m[2].str()), TopKw(), 0.02 * TopKw());

  // A drag over the first half of the pull: its own peaks, the capture's end
  // not inside it.
  const std::size_t before = log.lines.size();
  logic.ArmSelection();
  const TimeScale scale = logic.chart().RunTimeScale();
  const auto column = [&](double s) { return static_cast<int>(30 + s * scale.timeScale); };
  logic.ChartMouseDown(column(2.2));
  logic.ChartMouseMove(column(4.5));
  logic.ChartMouseUp(column(4.5));
  ASSERT_EQ(log.lines.size(), before + 2);
  EXPECT_TRUE(log.lines.back().starts_with("Puissance maximale à la roue : ")) << log.lines.back();
  EXPECT_EQ(Find("Accélération incomplète"), log.lines.size());
}

// Engine speed alone and no speed at 1000 rpm: no power line, nothing else changed.
TEST_F(WheelPowerLogTest, NoLineWithoutTheRoadSpeed) {
  ProveLink();
  Capture(10.0);
  EXPECT_LT(Find("Couple relatif maximal à "), log.lines.size());
  EXPECT_EQ(Find("Puissance maximale à la roue"), log.lines.size());
}

}  // namespace
