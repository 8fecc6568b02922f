#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "Elm323Driver.h"

namespace {

TEST(GroundTruth, RecordsEachExchangeAsItHappened) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  sim.Connect();
  const SimTiming& timing = sim.model.Timing();
  for (const char* request : {"010c\r", "\r"}) {
    const std::int64_t sentUs = sim.nowUs;
    const double rpm = DecodedRpm(sim.Exchange(request));
    const TruthExchange& e = sim.model.Truth().Exchanges().back();
    EXPECT_EQ(e.requestEndUs,
              sentUs + static_cast<std::int64_t>(std::string(request).size()) * timing.byteUs);
    EXPECT_EQ(e.promptUs, sim.nowUs);  // when ">" was delivered
    ASSERT_TRUE(e.rpm.has_value());
    EXPECT_EQ(*e.rpm, rpm);
    EXPECT_EQ(e.command, "010c");
  }
  EXPECT_EQ(sim.model.Truth().Exchanges().size(), 5u);
  EXPECT_EQ(sim.model.Truth().Exchanges().front().command, "atz");
  EXPECT_FALSE(sim.model.Truth().Exchanges().front().rpm.has_value());
}

TEST(GroundTruth, EncodedSpeedFollowsTheCarThroughAPull) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Connect();
  sim.Exchange("010c\r");
  double highest = 0;
  while (sim.nowUs < 20'000'000) {
    const double rpm = DecodedRpm(sim.Exchange("\r"));
    const TruthExchange& e = sim.model.Truth().Exchanges().back();
    EXPECT_NEAR(rpm, sim.model.TrueRpmAt(e.requestEndUs), 0.125);
    highest = std::max(highest, rpm);
  }
  EXPECT_GT(highest, 6400);
}

TEST(GroundTruth, CsvLines) {
  EXPECT_EQ(GroundTruth::CsvLine({1000, 2500, 1726.75, "010c", ""}),
            "1000;2500;1726.75;010c;;;;;;;");
  EXPECT_EQ(GroundTruth::CsvLine({7, 9, std::nullopt, "atz", ""}), "7;9;;atz;;;;;;;");
  EXPECT_EQ(GroundTruth::CsvLine({7, 9, 850.0, "010c", "truncated"}),
            "7;9;850.00;010c;truncated;;;;;;");
  EXPECT_EQ(
      GroundTruth::CsvLine({7, 9, 850.0, "010c0d11", "", {.speedKmh = 16, .throttlePct = 100}}),
      "7;9;850.00;010c0d11;;16.00;100.00;;;;");
  EXPECT_EQ(
      GroundTruth::CsvLine(
          {7, 9, std::nullopt, "010f3305", "", {.intakeAirC = -5, .baroKpa = 97, .coolantC = 90}}),
      "7;9;;010f3305;;;;-5.00;97.00;90.00;");
  EXPECT_EQ(GroundTruth::CsvLine({.requestEndUs = 7,
                                  .promptUs = 9,
                                  .rpm = 4500.0,
                                  .command = "010c",
                                  .note = "",
                                  .wheelKw = 127.2345}),
            "7;9;4500.00;010c;;;;;;;127.23");
}

}  // namespace
