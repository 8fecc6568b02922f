#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Elm323Driver.h"

namespace {

TEST(Elm323Model, ProgramConnectionGetsTheChipsBytes) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\rELM323 v2.0\r\r>");
  EXPECT_EQ(sim.Exchange("ate0\r"), "ate0\rOK\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
  const double first = DecodedRpm(sim.Exchange("010c\r"));
  EXPECT_NEAR(first, 850, 10);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(DecodedRpm(sim.Exchange("\r")), 850, 10);
}

// The first request's initiation: the chip's own choice (slow, then fast
// when slow fails), or the one AT SI / AT FI forces.
struct InitCase {
  ScenarioKind scenario;
  const char* force;  // "" for the chip's own choice
  const char* answer;
};

class Initiation : public testing::TestWithParam<InitCase> {};

TEST_P(Initiation, FirstRequestAnswers) {
  Elm323Driver sim(GetParam().scenario);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  if (*GetParam().force != '\0') sim.Exchange(std::string(GetParam().force) + "\r");
  EXPECT_EQ(sim.Exchange("011c\r"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Elm323Model, Initiation,
    testing::Values(InitCase{ScenarioKind::kNormal, "", "BUS INIT: ...OK\r41 1C 06\r\r>"},
                    InitCase{ScenarioKind::kFastInit, "", "BUS INIT: ...OK\r41 1C 06\r\r>"},
                    InitCase{ScenarioKind::kNoInit, "", "BUS INIT: ...ERROR\r\r>"},
                    InitCase{ScenarioKind::kFastInit, "atsi", "BUS INIT: ...ERROR\r\r>"},
                    InitCase{ScenarioKind::kFastInit, "atfi", "BUS INIT: OK\r41 1C 06\r\r>"},
                    InitCase{ScenarioKind::kNormal, "atfi", "BUS INIT: OK\r41 1C 06\r\r>"},
                    InitCase{ScenarioKind::kNoInit, "atfi", "BUS INIT: ERROR\r\r>"}));

TEST(Elm323Model, BothInitiationsTakeTheirTime) {
  const SimTiming timing = SimTiming::Realistic();
  Elm323Driver sim(ScenarioKind::kFastInit, timing);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  const std::int64_t sentUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
  EXPECT_GE(sim.nowUs - sentUs, timing.slowInitUs + timing.fastInitUs);
  EXPECT_GT(DecodedRpm(sim.Exchange("010c\r")), 0);
}

TEST(Elm323Model, FailedInitiationIsTriedAgain) {
  Elm323Driver sim(ScenarioKind::kNoInit);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...ERROR\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...ERROR\r\r>");
  sim.Exchange("atfi\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ERROR\r\r>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ERROR\r\r>");
}

TEST(Elm323Model, EngineSpeedUnsupported) {
  Elm323Driver sim(ScenarioKind::kNoRpm);
  sim.Connect();
  EXPECT_EQ(sim.Exchange("010c\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("0100\r"), "41 00 08 08 80 10\r\r>");
}

TEST(Elm323Model, SupportBitmapAndOtherPids) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Connect();
  // PIDs 05, 0C, 0D, 11 and 1C.
  EXPECT_EQ(sim.Exchange("0100\r"), "41 00 08 18 80 10\r\r>");
  EXPECT_EQ(sim.Exchange("0105\r"), "41 05 82\r\r>");
  EXPECT_EQ(sim.Exchange("0142\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("0902\r"), "NO DATA\r\r>");
}

TEST(Elm323Model, CaseSpacesAndLinefeedsAreIgnored) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Exchange("ATZ\r");
  EXPECT_EQ(sim.Exchange("AT E0\r"), "AT E0\rOK\r\r>");
  sim.Exchange("011c\r");
  EXPECT_GT(DecodedRpm(sim.Exchange("\n01 0C\r")), 0);
}

TEST(Elm323Model, LoneReturnRepeatsTheLastRequest) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Connect();
  sim.Exchange("0105\r");
  sim.Exchange("ate0\r");  // an AT command is not repeated
  EXPECT_EQ(sim.Exchange("\r"), "41 05 82\r\r>");
  sim.Exchange("atz\r");
  EXPECT_EQ(sim.Exchange("\r"), "\r?\r\r>");  // nothing to repeat after a reset
}

TEST(Elm323Model, LinefeedSetting) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("atl1\r"), "OK\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("011c\r"), "BUS INIT: ...OK\r\n41 1C 06\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("atl0\r"), "OK\r\r>");
}

TEST(Elm323Model, LinefeedPinSetsTheDefault) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Link(), true);
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\n\r\nELM323 v2.0\r\n\r\n>");
  sim.Exchange("atl0\r");
  EXPECT_EQ(sim.Exchange("atz\r"), "atz\r\r\n\r\nELM323 v2.0\r\n\r\n>");
}

// With headers on, the car's frame on the bus that came up, with the checksum
// over all of it; the header AT SH sets goes into the requests only, and the
// ECU answers the requests addressed to it.
struct HeaderCase {
  ScenarioKind scenario;
  const char* setup;  // sent before the first request; "" for none
  const char* request;
  const char* answer;
};

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, ShowTheFrame) {
  Elm323Driver sim(GetParam().scenario);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  if (*GetParam().setup != '\0') sim.Exchange(std::string(GetParam().setup) + "\r");
  sim.Exchange("011c\r");
  sim.Exchange("ath1\r");
  EXPECT_EQ(sim.Exchange(std::string(GetParam().request) + "\r"), GetParam().answer);
  sim.Exchange("atd\r");  // headers off, the default request header
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("011c\r"), "41 1C 06\r\r>");
}

INSTANTIATE_TEST_SUITE_P(
    Elm323Model, Headers,
    testing::Values(
        // ISO 9141-2 after the slow initiation
        HeaderCase{ScenarioKind::kNormal, "", "011c", "48 6B 10 41 1C 06 26\r\r>"},
        // ISO 14230 after the fast one: 0x80 | length, tester F1, ECU 10
        HeaderCase{ScenarioKind::kFastInit, "", "011c", "83 F1 10 41 1C 06 E7\r\r>"},
        HeaderCase{ScenarioKind::kNormal, "atfi", "011c", "83 F1 10 41 1C 06 E7\r\r>"},
        HeaderCase{ScenarioKind::kFastInit, "", "0105", "83 F1 10 41 05 82 4C\r\r>"},
        HeaderCase{ScenarioKind::kFastInit, "", "0100", "86 F1 10 41 00 08 18 80 10 78\r\r>"},
        // the tester's header goes out, the car's comes back
        HeaderCase{ScenarioKind::kNormal, "at sh 68 6a f1", "0100",
                   "48 6B 10 41 00 08 18 80 10 B4\r\r>"},
        HeaderCase{ScenarioKind::kFastInit, "atsh c1 33 f1", "0100",
                   "86 F1 10 41 00 08 18 80 10 78\r\r>"},
        HeaderCase{ScenarioKind::kFastInit, "atsh 81 10 f1", "0105", "83 F1 10 41 05 82 4C\r\r>"},
        // a header no ECU listens to
        HeaderCase{ScenarioKind::kNormal, "at sh 01 02 03", "011c", "NO DATA\r\r>"},
        HeaderCase{ScenarioKind::kFastInit, "atsh 68 6a f1", "011c", "NO DATA\r\r>"}));

TEST(Elm323Model, DefaultsAndResetForgetTheHeaderSet) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Connect();
  for (const char* forget : {"atd\r", "atz\r"}) {
    sim.Exchange("atsh010203\r");
    sim.Exchange(forget);
    sim.Exchange("ate0\r");
    sim.Exchange("ath1\r");
    const std::string answer = sim.Exchange("011c\r");  // the bus is down again after atz
    EXPECT_NE(answer.find("48 6B 10 41 1C 06 26\r"), std::string::npos) << forget << answer;
  }
}

TEST(Elm323Model, BufferDumpShowsTheLastFrameReceived) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("atbd\r"), "00 00 00 00 00 00 00 00 00 00 00 00 00\r\r>");
  sim.Exchange("011c\r");
  EXPECT_EQ(sim.Exchange("atbd\r"), "07 48 6B 10 41 1C 06 26 00 00 00 00 00\r\r>");
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("atbd\r"), "00 00 00 00 00 00 00 00 00 00 00 00 00\r\r>");
}

TEST(Elm323Model, MonitorAllWaitsForACharacter) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Connect();
  EXPECT_EQ(sim.SendAndRun("atma\r", 5'000'000), "");
  EXPECT_EQ(sim.Exchange("x"), "\r>");
  EXPECT_EQ(sim.model.Truth().Exchanges().back().command, "atma");
  EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "interrupted");
  EXPECT_EQ(sim.Exchange("011c\r"), "41 1C 06\r\r>");  // the character was thrown away
}

struct AtCase {
  const char* command;
  const char* answer;
};

class AtCommand : public testing::TestWithParam<AtCase> {};

TEST_P(AtCommand, Answers) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange(std::string(GetParam().command) + "\r"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Elm323Model, AtCommand,
    testing::Values(AtCase{"ati", "ELM323 v2.0\r\r>"}, AtCase{"atd", "OK\r\r>"},
                    AtCase{"ate0", "OK\r\r>"}, AtCase{"ath1", "OK\r\r>"}, AtCase{"atl0", "OK\r\r>"},
                    AtCase{"atst32", "OK\r\r>"}, AtCase{"at sw 00", "OK\r\r>"},
                    AtCase{"atsi", "OK\r\r>"}, AtCase{"atfi", "OK\r\r>"},
                    AtCase{"at sh 68 6a f1", "OK\r\r>"}, AtCase{"atsr10", "OK\r\r>"},
                    AtCase{"atar", "OK\r\r>"}, AtCase{"atpd", "OK\r\r>"}, AtCase{"atfd", "OK\r\r>"},
                    // commands the ELM323 lacks, or malformed ones
                    AtCase{"atsp0", "?\r\r>"}, AtCase{"atdp", "?\r\r>"}, AtCase{"ats", "?\r\r>"},
                    AtCase{"ate2", "?\r\r>"}, AtCase{"atst5", "?\r\r>"}, AtCase{"atstxy", "?\r\r>"},
                    AtCase{"atsh686a", "?\r\r>"}, AtCase{"atsh686af1f1", "?\r\r>"},
                    AtCase{"atshxx6af1", "?\r\r>"}, AtCase{"atsr", "?\r\r>"},
                    AtCase{"atsr1", "?\r\r>"}, AtCase{"atma1", "?\r\r>"}, AtCase{"010", "?\r\r>"},
                    AtCase{"01 0c 00 00 00 00 00 00", "?\r\r>"}, AtCase{"01g0", "?\r\r>"},
                    AtCase{"0101010101010101010101010101010101", "?\r\r>"}));

TEST(Elm323Model, EchoFollowsTheSetting) {
  Elm323Driver sim(ScenarioKind::kNormal);
  sim.Exchange("atz\r");
  EXPECT_EQ(sim.Exchange("ate0\r"), "ate0\rOK\r\r>");
  EXPECT_EQ(sim.Exchange("ate1\r"), "OK\r\r>");
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM323 v2.0\r\r>");
  sim.Exchange("ate0\r");
  sim.Exchange("atd\r");  // defaults turn the echo back on
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM323 v2.0\r\r>");
}

}  // namespace
