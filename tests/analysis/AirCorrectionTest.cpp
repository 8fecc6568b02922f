#include <gtest/gtest.h>

#include "analysis/AirCorrection.h"
#include "analysis/TyreSize.h"

namespace {

struct FactorCase {
  CorrectionStandard standard;
  double airC;
  double baroKpa;
  double factor;  // the standard's worked value
};

class WorkedFactors : public testing::TestWithParam<FactorCase> {};

TEST_P(WorkedFactors, MatchTheStandard) {
  const FactorCase& c = GetParam();
  EXPECT_NEAR(CorrectionFactor(c.standard, c.airC, c.baroKpa), c.factor, 0.0006);
  const AirCorrection applied = CorrectionFor(c.standard, c.airC, c.baroKpa, false);
  EXPECT_TRUE(applied.applied) << applied.whyNot;
  EXPECT_NEAR(applied.factor, c.factor, 0.0006);
}

INSTANTIATE_TEST_SUITE_P(AirCorrection, WorkedFactors,
                         testing::Values(FactorCase{CorrectionStandard::kJ1349, 30, 97, 1.035},
                                         FactorCase{CorrectionStandard::kR85, 30, 97, 1.035},
                                         FactorCase{CorrectionStandard::kDin70020, 30, 97, 1.062},
                                         FactorCase{CorrectionStandard::kJ1349, 25, 100, 0.9885},
                                         FactorCase{CorrectionStandard::kDin70020, 25, 100, 1.0219},
                                         FactorCase{CorrectionStandard::kJ1349, 25, 99, 1.0},
                                         FactorCase{CorrectionStandard::kR85, 25, 99, 1.0},
                                         FactorCase{CorrectionStandard::kDin70020, 20, 101.3,
                                                    1.0}));

struct RefusedCase {
  const char* name;
  CorrectionStandard standard;
  std::optional<double> airC;
  std::optional<double> baroKpa;
  bool supercharged;
  const char* whyNot;
};

class NotApplied : public testing::TestWithParam<RefusedCase> {};

TEST_P(NotApplied, SaysWhyAndLeavesThePowerAsMeasured) {
  const RefusedCase& c = GetParam();
  const AirCorrection correction = CorrectionFor(c.standard, c.airC, c.baroKpa, c.supercharged);
  EXPECT_FALSE(correction.applied);
  EXPECT_EQ(correction.factor, 1.0);
  EXPECT_EQ(correction.whyNot, c.whyNot);
}

INSTANTIATE_TEST_SUITE_P(
    AirCorrection, NotApplied,
    testing::Values(RefusedCase{"none", CorrectionStandard::kNone, 30, 97, false, ""},
                    RefusedCase{"supercharged", CorrectionStandard::kJ1349, 30, 97, true,
                                "moteur suralimenté"},
                    RefusedCase{"hot", CorrectionStandard::kJ1349, 38, 99, false,
                                "air 38 °C hors de 15 à 35 °C"},
                    RefusedCase{"cold", CorrectionStandard::kJ1349, 10, 99, false,
                                "air 10 °C hors de 15 à 35 °C"},
                    RefusedCase{"high", CorrectionStandard::kJ1349, 25, 88, false,
                                "pression 88 kPa hors de 90 à 105 kPa"},
                    // 80 kPa, at altitude: a factor of 1.29.
                    RefusedCase{"thin_r85", CorrectionStandard::kR85, 25, 80, false,
                                "facteur hors de 0,93 à 1,07"},
                    RefusedCase{"thin_din", CorrectionStandard::kDin70020, 25, 80, false,
                                "facteur hors de 0,93 à 1,07"},
                    RefusedCase{"no_air", CorrectionStandard::kJ1349, std::nullopt, 99, false,
                                "air d'admission ou pression non enregistrés"},
                    RefusedCase{"no_baro", CorrectionStandard::kR85, 25, std::nullopt, false,
                                "air d'admission ou pression non enregistrés"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(TyreSize, RadiusFromTheWall) {
  EXPECT_NEAR(*TyreRadiusM("205/55 R16"), 0.31595, 1e-6);
  EXPECT_NEAR(*TyreRadiusM(" 225/40zr18 "), 0.3186, 1e-6);
  EXPECT_FALSE(TyreRadiusM(""));
  EXPECT_FALSE(TyreRadiusM("205/55"));
  EXPECT_FALSE(TyreRadiusM("R16 205/55"));
}

}  // namespace
