#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "SimDriver.h"

namespace {

TEST(Elm323Dialogue, ProgramConnectionGetsTheChipsBytes) {
  SimDriver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\rELM323 v2.0\r\r>");
  EXPECT_EQ(sim.Exchange("ate0\r"), "ate0\rOK\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
  const double first = DecodedRpm(sim.Exchange("010c\r"));
  EXPECT_NEAR(first, 850, 10);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(DecodedRpm(sim.Exchange("\r")), 850, 10);
}

TEST(Elm323Dialogue, FallsBackToFastInitiation) {
  SimDriver sim(ScenarioKind::kFastInit);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...ERROR\r\r>");
  EXPECT_EQ(sim.Exchange("atfi\r"), "OK\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: OK\r41 1C 06\r\r>");
  EXPECT_GT(DecodedRpm(sim.Exchange("010c\r")), 0);
}

TEST(Elm323Dialogue, NoInitiationWorks) {
  SimDriver sim(ScenarioKind::kNoInit);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...ERROR\r\r>");
  sim.Exchange("atfi\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ERROR\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ERROR\r\r>");
}

TEST(Elm323Dialogue, EngineSpeedUnsupported) {
  SimDriver sim(ScenarioKind::kNoRpm);
  sim.Connect();
  EXPECT_EQ(sim.Exchange("010c\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("0100\r"), "41 00 08 08 80 10\r\r>");
}

TEST(Elm323Dialogue, SupportBitmapAndOtherPids) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Connect();
  // PIDs 05, 0C, 0D, 11 and 1C.
  EXPECT_EQ(sim.Exchange("0100\r"), "41 00 08 18 80 10\r\r>");
  EXPECT_EQ(sim.Exchange("0105\r"), "41 05 82\r\r>");
  EXPECT_EQ(sim.Exchange("0142\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("0902\r"), "NO DATA\r\r>");
}

TEST(Elm323Dialogue, CaseSpacesAndLinefeedsAreIgnored) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Exchange("ATZ\r");
  EXPECT_EQ(sim.Exchange("AT E0\r"), "AT E0\rOK\r\r>");
  sim.Exchange("011c\r");
  EXPECT_GT(DecodedRpm(sim.Exchange("\n01 0C\r")), 0);
}

TEST(Elm323Dialogue, LoneReturnRepeatsTheLastRequest) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Connect();
  sim.Exchange("0105\r");
  sim.Exchange("ate0\r");  // an AT command is not repeated
  EXPECT_EQ(sim.Exchange("\r"), "41 05 82\r\r>");
  sim.Exchange("atz\r");
  EXPECT_EQ(sim.Exchange("\r"), "\r?\r\r>");  // nothing to repeat after a reset
}

TEST(Elm323Dialogue, LinefeedSetting) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("atl1\r"), "OK\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r\n41 1C 06\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("atl0\r"), "OK\r\r>");
}

TEST(Elm323Dialogue, LinefeedPinSetsTheDefault) {
  SimDriver sim(ScenarioKind::kNormal, SimTiming::Link(), true);
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\n\r\nELM323 v2.0\r\n\r\n>");
  sim.Exchange("atl0\r");
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\n\r\nELM323 v2.0\r\n\r\n>");
}

TEST(Elm323Dialogue, HeadersShowTheIso9141FrameAndChecksum) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Connect();
  sim.Exchange("ath1\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "48 6B 10 41 1C 06 26\r\r>");
  sim.Exchange("ath0\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "41 1C 06\r\r>");
}

struct AtCase {
  const char* command;
  const char* answer;
};

class AtCommand : public testing::TestWithParam<AtCase> {};

TEST_P(AtCommand, Answers) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange(std::string(GetParam().command) + "\r"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Elm323Dialogue, AtCommand,
    testing::Values(AtCase{"ati", "ELM323 v2.0\r\r>"}, AtCase{"atd", "OK\r\r>"},
                    AtCase{"ate0", "OK\r\r>"}, AtCase{"ath1", "OK\r\r>"}, AtCase{"atl0", "OK\r\r>"},
                    AtCase{"atst32", "OK\r\r>"}, AtCase{"at sw 00", "OK\r\r>"},
                    AtCase{"atsi", "OK\r\r>"}, AtCase{"atfi", "OK\r\r>"},
                    // commands the ELM323 lacks, or malformed ones
                    AtCase{"atsp0", "?\r\r>"}, AtCase{"atdp", "?\r\r>"}, AtCase{"ats", "?\r\r>"},
                    AtCase{"ate2", "?\r\r>"}, AtCase{"atst5", "?\r\r>"}, AtCase{"atstxy", "?\r\r>"},
                    AtCase{"010", "?\r\r>"}, AtCase{"01 0c 00 00 00 00 00 00", "?\r\r>"},
                    AtCase{"01g0", "?\r\r>"},
                    AtCase{"0101010101010101010101010101010101", "?\r\r>"}));

TEST(Elm323Dialogue, EchoFollowsTheSetting) {
  SimDriver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  EXPECT_EQ(sim.Exchange("ate0\r"), "ate0\rOK\r\r>");
  EXPECT_EQ(sim.Exchange("ate1\r"), "OK\r\r>");
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM323 v2.0\r\r>");
  sim.Exchange("ate0\r");
  sim.Exchange("atd\r");  // defaults turn the echo back on
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM323 v2.0\r\r>");
}

}  // namespace
