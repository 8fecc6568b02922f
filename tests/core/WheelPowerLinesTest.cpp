/*
 * Checks the French text WheelPowerLines makes of a wheel power curve; no curve is computed here.
 * Peaks builds one with fixed figures, the parameterized test varies the correction and the
 * decimal separator on it, and the plain tests cover the added lines and the empty curve. Whole
 * strings are compared, so a change of wording, rounding or punctuation fails.
 */
#include <gtest/gtest.h>

#include "core/WheelPowerLines.h"

namespace {

// A curve with these peaks and correction, one point so that it is not empty.
WheelPowerCurve Peaks(CorrectionStandard standard, double factor, bool applied,
                      std::string whyNot = {}) {
  WheelPowerCurve curve;
  curve.points.push_back({});
  curve.peakKw = 87.3;
  curve.peakKwRpm = 5580.0;
  curve.peakTorqueNm = 160.3;
  curve.peakTorqueRpm = 3790.0;
  // The factor counts only when applied is true; otherwise the curve carries 1.0 whatever was
  // passed.
  curve.correction = {standard, applied ? factor : 1.0, applied, std::move(whyNot)};
  return curve;
}

struct LineCase {
  const char* name;
  WheelPowerCurve curve;
  char separator;
  std::string line;
};

class PowerLine : public testing::TestWithParam<LineCase> {};

TEST_P(PowerLine, SaysThePeaksAndTheCorrection) {
  const std::vector<std::string> lines = WheelPowerLines(GetParam().curve, GetParam().separator);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], GetParam().line);
}

// Engine speeds are said to the nearest hundred (5580 as 5600, 3790 as 3800) and torque to the
// unit. The decimal comma is fixed here, so the case with a point spells out its whole line.
const std::string kPeaks =
    "Puissance maximale à la roue : 87,3 kW (118,7 ch) à 5600 tr/min, couple 160 N·m à 3800 "
    "tr/min ; ";

// The corrected ch come from the unrounded product: 87.3 × 1.035 = 90.3555 kW gives 122.8 ch,
// where the rounded 90.4 kW would give 122.9.
INSTANTIATE_TEST_SUITE_P(
    WheelPowerLines, PowerLine,
    testing::Values(
        LineCase{"j1349", Peaks(CorrectionStandard::kJ1349, 1.0353, true), ',',
                 kPeaks + "corrigée SAE J1349 : 90,4 kW (122,9 ch), facteur 1,035."},
        LineCase{"din", Peaks(CorrectionStandard::kDin70020, 1.062, true), ',',
                 kPeaks + "corrigée DIN 70020 : 92,7 kW (126,1 ch), facteur 1,062."},
        LineCase{"r85_point", Peaks(CorrectionStandard::kR85, 1.035, true), '.',
                 "Puissance maximale à la roue : 87.3 kW (118.7 ch) à 5600 tr/min, couple 160 "
                 "N·m à 3800 tr/min ; corrigée ECE R85 : 90.4 kW (122.8 ch), facteur 1.035."},
        LineCase{"none", Peaks(CorrectionStandard::kNone, 1.0, false), ',',
                 kPeaks + "sans correction (norme : aucune)."},
        LineCase{"supercharged",
                 Peaks(CorrectionStandard::kJ1349, 1.0, false, "moteur suralimenté"), ',',
                 kPeaks + "correction non applicable (SAE J1349 : moteur suralimenté)."}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(WheelPowerLines, APartialPullAndACoastDownEachSaidInALine) {
  WheelPowerCurve curve = Peaks(CorrectionStandard::kNone, 1.0, false);
  curve.stillRising = true;
  curve.throttleBelowFull = true;
  curve.ratioDrifts = true;
  // Said as 25,0: one decimal, kept even when it is zero.
  curve.ratioDriftPct = 24.96;
  curve.roadLoad = RoadLoad{
      .f0N = 144.4, .f2NPerMps2 = 0.3921, .fromKmh = 123.2, .toKmh = 96.4, .seconds = 19.04};
  const std::vector<std::string> lines = WheelPowerLines(curve, ',');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "Accélération incomplète : la capture s'arrête pendant que le régime monte, papillon "
            "en deçà de la pleine charge, le rapport vitesse/régime varie de 25,0 % (patinage "
            "d'embrayage ou changement de rapport).");
  EXPECT_EQ(lines[2],
            "Roue libre de 123 à 96 km/h en 19,0 s : F0 144 N, F2 0,392 N/(m/s)², pris à la place "
            "de Crr et Cd·A.");
}

TEST(WheelPowerLines, NoneForAnEmptyCurve) {
  WheelPowerCurve curve;
  // A reason without any point still gives no line.
  curve.missing = "intervalle trop court";
  EXPECT_TRUE(WheelPowerLines(curve, ',').empty());
}

}  // namespace
