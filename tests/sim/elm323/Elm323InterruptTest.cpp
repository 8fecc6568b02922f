#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Elm323Driver.h"

namespace {

const std::regex kSpeedLine("41 0C [0-9A-F]{2} [0-9A-F]{2}\r");

// A realistic chip, connected, echo off.
class BusyElm323 : public testing::Test {
 protected:
  BusyElm323() { sim.Connect(); }
  Elm323Driver sim{ScenarioKind::kNormal, SimTiming::Realistic()};
  const SimTiming& timing = sim.model.Timing();
};

TEST_F(BusyElm323, CharacterDuringTheWaitEndsItAtOnce) {
  EXPECT_TRUE(std::regex_match(sim.SendAndRun("010c\r", 100'000), kSpeedLine));
  const std::int64_t sentUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("x"), "\r>");
  EXPECT_LT(sim.nowUs - sentUs, timing.answerWaitUs / 2);
  EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "interrupted");
  EXPECT_TRUE(sim.model.Truth().Exchanges().back().rpm.has_value());  // it went out
  // The interrupting character was discarded, not kept for the next command.
  EXPECT_TRUE(std::regex_match(sim.Exchange("\r"), std::regex("41 0C .*\r\r>")));
}

TEST_F(BusyElm323, CharacterBeforeTheAnswerDropsIt) {
  sim.SendAndRun("010c\r", 6'000);  // the request is in, the ECU not yet
  EXPECT_EQ(sim.Exchange("x"), "\r>");
  EXPECT_FALSE(sim.model.Truth().Exchanges().back().rpm.has_value());
}

TEST(Elm323Interrupt, CharacterDuringInitiationEndsTheLineAndLeavesTheBusDown) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.SendAndRun("011c\r", 1'000'000), "BUS INIT: .");
  EXPECT_EQ(sim.Exchange("x"), "\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
}

TEST(Elm323Interrupt, InputDuringResetIsLost) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  sim.SendAndRun("atz\r", 100'000);
  EXPECT_EQ(sim.Exchange("ati\r"), "\r\rELM323 v2.0\r\r>");
  EXPECT_EQ(sim.SendAndRun("", 500'000), "");
}

}  // namespace
