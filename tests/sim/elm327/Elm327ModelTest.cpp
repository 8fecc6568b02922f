/*
 * Pins down, byte for byte, what the simulated chip sends back for AT commands and OBD requests,
 * as a genuine chip and as a clone, on CAN and on ISO 9141. Exchange sends one line and returns
 * the output up to the prompt, while the model's Truth() log keeps what really happened, for
 * comparison with that text. Tests that need a live bus call Connect(), which leaves the echo off;
 * those about the first request send atz and ate0 themselves, so that the search or bus initiation
 * shows in the answer.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Elm327Driver.h"
#include "VanishCheck.h"

namespace {

const Elm327Config kClone{.variant = Elm327Config::Variant::kClone};
const Elm327Config kIso{.bus = Elm327Config::Bus::kIso9141};
const Elm327Config kTwoEcus{.ecuCount = 2};

// The echo returns the host's own bytes, so ATZ keeps its case and its CR gets no linefeed even
// with linefeeds on; the chip's own line ends become CR LF.
TEST(Elm327Model, ResetEchoesThenPrintsTheBanner) {
  Elm327Driver genuine;
  EXPECT_EQ(genuine.Exchange("ATZ\r"), "ATZ\r\r\rELM327 v2.1\r\r>");
  Elm327Driver clone(kClone);
  EXPECT_EQ(clone.Exchange("atz\r"), "atz\r\r\rELM327 v1.5\r\r>");
  Elm327Driver linefeeds({.linefeeds = true});
  EXPECT_EQ(linefeeds.Exchange("atz\r"), "atz\r\r\n\r\nELM327 v2.1\r\n\r\n>");
}

TEST(Elm327Model, ResetRestoresEchoAndLinefeedDefaults) {
  Elm327Driver sim;
  sim.Exchange("atz\r");
  EXPECT_EQ(sim.Exchange("ate0\r"), "ate0\rOK\r\r>");
  // The setting already holds for the answer to the command that makes it, so this OK ends in CR
  // LF.
  EXPECT_EQ(sim.Exchange("atl1\r"), "OK\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("ati\r"), "ELM327 v2.1\r\n\r\n>");
  EXPECT_EQ(sim.Exchange("atz\r"), "\r\rELM327 v2.1\r\r>");  // no echo of the reset itself
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM327 v2.1\r\r>");
}

// One command without its CR, and each variant's answer without the closing CR CR and prompt,
// which the test appends.
struct AtCase {
  const char* command;
  const char* genuine;
  const char* clone;
};

class Elm327AtCommand : public testing::TestWithParam<AtCase> {};

TEST_P(Elm327AtCommand, Answers) {
  for (const Elm327Config& config : {Elm327Config{}, kClone}) {
    Elm327Driver sim(config);
    sim.Exchange("atz\r");
    sim.Exchange("ate0\r");
    const bool genuine = config.variant == Elm327Config::Variant::kGenuine;
    EXPECT_EQ(sim.Exchange(std::string(GetParam().command) + "\r"),
              std::string(genuine ? GetParam().genuine : GetParam().clone) + "\r\r>")
        << GetParam().command << (genuine ? " genuine" : " clone");
  }
}

// The refused requests differ in what is wrong: "010" has only three hex digits, "0100 0" ends in
// a response count of 0, and "01g0" is not hex. An odd digit alone is no error, as a count of 1
// after 010C is accepted further down.
INSTANTIATE_TEST_SUITE_P(
    Elm327Model, Elm327AtCommand,
    testing::Values(AtCase{"ati", "ELM327 v2.1", "ELM327 v1.5"}, AtCase{"ate1", "OK", "OK"},
                    AtCase{"atl0", "OK", "OK"}, AtCase{"ath1", "OK", "OK"},
                    AtCase{"ats0", "OK", "?"}, AtCase{"ats1", "OK", "?"},
                    AtCase{"atsp0", "OK", "OK"}, AtCase{"AT SP 6", "OK", "OK"},
                    AtCase{"atspa3", "OK", "OK"}, AtCase{"atdp", "AUTO", "AUTO"},
                    AtCase{"atdpn", "A0", "A0"}, AtCase{"atat0", "OK", "OK"},
                    AtCase{"at at2", "OK", "OK"}, AtCase{"atst19", "OK", "OK"},
                    AtCase{"atd", "OK", "OK"},
                    AtCase{"at@1", "OBDII to RS232 Interpreter", "OBDII to RS232 Interpreter"},
                    AtCase{"atrv", "14.2V", "14.2V"},
                    // unknown or malformed
                    AtCase{"ate2", "?", "?"}, AtCase{"atat3", "?", "?"}, AtCase{"atsp", "?", "?"},
                    AtCase{"atspd", "?", "?"}, AtCase{"atst5", "?", "?"}, AtCase{"atxyz", "?", "?"},
                    AtCase{"\x7F\x7F", "?", "?"}, AtCase{"010", "?", "?"},
                    AtCase{"0100 0", "?", "?"}, AtCase{"01g0", "?", "?"}));

TEST(Elm327Model, FirstRequestSearchesThenAnswers) {
  Elm327Driver sim;
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.Exchange("atdp\r"), "AUTO\r\r>");
  EXPECT_EQ(sim.Exchange("0100\r"), "SEARCHING...\r41 00 08 1A 80 11\r\r>");
  EXPECT_TRUE(
      std::regex_match(sim.Exchange("010c\r"), std::regex("41 0C [0-9A-F]{2} [0-9A-F]{2}\r\r>")));
  // After a search the name keeps its AUTO and the number its A; with a fixed protocol, as in the
  // next test, both come without.
  EXPECT_EQ(sim.Exchange("atdp\r"), "AUTO, ISO 15765-4 (CAN 11/500)\r\r>");
  EXPECT_EQ(sim.Exchange("atdpn\r"), "A6\r\r>");
  sim.Exchange("atsp0\r");  // closes the bus: the next request searches again
  EXPECT_EQ(sim.Exchange("0105\r"), "SEARCHING...\r41 05 82\r\r>");
}

TEST(Elm327Model, FixedCanProtocolNeedsNoSearch) {
  Elm327Driver sim;
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange("atsp6\r");
  EXPECT_EQ(sim.Exchange("0105\r"), "41 05 82\r\r>");
  EXPECT_EQ(sim.Exchange("atdp\r"), "ISO 15765-4 (CAN 11/500)\r\r>");
  EXPECT_EQ(sim.Exchange("atdpn\r"), "6\r\r>");
}

// The setup commands are sent once the bus is up, so the answer shows their effect on formatting
// alone.
struct FormatCase {
  Elm327Config config;
  std::vector<std::string> setup;
  std::string answer;
};

// With headers on, a CAN line has the identifier and a length byte: 03 counts 41 05 82. An ISO
// 9141 line has three header bytes and a checksum instead: 48 + 6B + 10 + 41 + 05 + 82 is hex 18B,
// of which the low byte 8B is sent. Turning the spaces off also removes the trailing one, except
// on the clone, which refuses ats0.
TEST(Elm327Model, AnswerFormats) {
  const std::vector<FormatCase> cases = {
      {{}, {}, "41 05 82\r\r>"},
      {{}, {"ats0\r"}, "410582\r\r>"},
      {{}, {"ath1\r"}, "7E8 03 41 05 82\r\r>"},
      {{}, {"ath1\r", "ats0\r"}, "7E803410582\r\r>"},
      {kClone, {"ats0\r"}, "41 05 82 \r\r>"},  // the clone keeps its spaces, one at the end
      {kClone, {"ath1\r"}, "7E8 03 41 05 82 \r\r>"},
      {{.trailingSpace = true}, {}, "41 05 82 \r\r>"},
      {{.trailingSpace = true}, {"ats0\r"}, "410582\r\r>"},
      {kIso, {}, "41 05 82\r\r>"},
      {kIso, {"ath1\r"}, "48 6B 10 41 05 82 8B\r\r>"},
      {{.linefeeds = true}, {}, "41 05 82\r\n\r\n>"},
  };
  for (const FormatCase& c : cases) {
    Elm327Driver sim(c.config);
    sim.Connect();
    for (const std::string& command : c.setup) sim.Exchange(command);
    EXPECT_EQ(sim.Exchange("0105\r"), c.answer) << testing::PrintToString(c.setup);
  }
}

// The answer to 0100 is a bit mask of supported PIDs, highest bit first from PID 01. The first
// ECU's 08 sets the bit of PID 05, which the second one's 00 lacks; the second byte, 1A or 10, has
// the bit of 0C in both. So both answer 010c and one answers 0105.
TEST(Elm327Model, TwoEcusAnswerOnALineEach) {
  Elm327Driver sim(kTwoEcus);
  sim.Connect();
  EXPECT_EQ(sim.Exchange("0100\r"), "41 00 08 1A 80 11\r41 00 00 10 00 00\r\r>");
  sim.Exchange("ath1\r");
  EXPECT_EQ(sim.Exchange("0100\r"), "7E8 06 41 00 08 1A 80 11\r7E9 06 41 00 00 10 00 00\r\r>");
  const std::regex speeds("7E8 04 41 0C (.. ..)\r7E9 04 41 0C (.. ..)\r\r>");
  std::smatch m;
  // The matches point into this string, so it has to be a named variable that outlives them;
  // regex_match does not accept a temporary here.
  const std::string answer = sim.Exchange("010c\r");
  ASSERT_TRUE(std::regex_match(answer, m, speeds)) << answer;
  EXPECT_EQ(m[1], m[2]);
  EXPECT_EQ(sim.Exchange("0105\r"), "7E8 03 41 05 82\r\r>");  // the engine's PID only
}

TEST(Elm327Model, TwoEcusOnIso9141) {
  Elm327Driver sim({.bus = Elm327Config::Bus::kIso9141, .ecuCount = 2});
  sim.Connect();
  sim.Exchange("ath1\r");
  EXPECT_TRUE(std::regex_match(
      sim.Exchange("010c\r"), std::regex("48 6B 10 41 0C .. .. ..\r48 6B 18 41 0C .. .. ..\r\r>")));
}

// The log shows the command as the chip took it: spaces gone, lower case, the count kept. The lone
// CR repeats whatever came last, be it a request or an AT command.
TEST(Elm327Model, LoneReturnRepeatsTheLastCommandWithItsCount) {
  Elm327Driver sim;
  sim.Connect();
  sim.Exchange("01 0C 1\r");
  EXPECT_TRUE(std::regex_match(sim.Exchange("\r"), std::regex("41 0C .. ..\r\r>")));
  EXPECT_EQ(sim.model.Truth().Exchanges().back().command, "010c1");
  sim.Exchange("ath1\r");
  EXPECT_EQ(sim.Exchange("\r"), "OK\r\r>");  // AT commands are repeated too
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange("atz\r");
  // The reset has turned the echo back on, so the first CR is the echo of the lone return and the
  // question mark follows it.
  EXPECT_EQ(sim.Exchange("\r"), "\r?\r\r>");  // nothing to repeat after a reset
}

TEST(Elm327Model, CaseSpacesAndLinefeedsAreIgnored) {
  Elm327Driver sim;
  sim.Connect();
  EXPECT_EQ(sim.Exchange("\nAt H1\r"), "OK\r\r>");
  EXPECT_EQ(sim.Exchange("01 05\r"), "7E8 03 41 05 82\r\r>");
}

TEST(Elm327Model, EngineSpeedUnsupported) {
  Elm327Driver sim(kTwoEcus, ScenarioKind::kNoRpm);
  sim.Connect();
  // The bus itself works in this scenario, so the result is NO DATA and not a failed connection. A
  // request without an answer can still be repeated by a lone CR.
  EXPECT_EQ(sim.Exchange("010c\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("\r"), "NO DATA\r\r>");
  EXPECT_EQ(sim.Exchange("0902\r"), "NO DATA\r\r>");
}

struct ConnectCase {
  Elm327Config config;
  ScenarioKind kind;
  std::string protocol;  // the AT SP command before the first request
  std::string answer;
};

class Elm327Connect : public testing::TestWithParam<ConnectCase> {};

TEST_P(Elm327Connect, FirstRequest) {
  Elm327Driver sim(GetParam().config, GetParam().kind);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange(GetParam().protocol + "\r");
  EXPECT_EQ(sim.Exchange("0105\r"), GetParam().answer);
}

// With atsp0, and also with atspa3, the chip searches and says so. A fixed protocol 3 or 5 reports
// its bus initiation, while a fixed CAN protocol prints nothing before the result. There, NO DATA
// means the right bus with a silent ECU, and CAN ERROR a protocol that does not fit the bus, such
// as 8 on the 11-bit 500k bus.
INSTANTIATE_TEST_SUITE_P(
    Elm327Model, Elm327Connect,
    testing::Values(
        ConnectCase{{}, ScenarioKind::kNoInit, "atsp0", "SEARCHING...\rUNABLE TO CONNECT\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNoInit, "atsp0", "SEARCHING...\rUNABLE TO CONNECT\r\r>"},
        ConnectCase{kIso, ScenarioKind::kFastInit, "atsp0", "SEARCHING...\rUNABLE TO CONNECT\r\r>"},
        ConnectCase{{}, ScenarioKind::kFastInit, "atsp0", "SEARCHING...\r41 05 82\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNormal, "atsp0", "SEARCHING...\r41 05 82\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNormal, "atsp3", "BUS INIT: ...OK\r41 05 82\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNormal, "atspa3", "SEARCHING...\r41 05 82\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNoInit, "atsp3", "BUS INIT: ...ERROR\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNormal, "atsp5", "BUS INIT: ERROR\r\r>"},
        ConnectCase{{}, ScenarioKind::kNormal, "atsp3", "BUS INIT: ...ERROR\r\r>"},
        ConnectCase{{}, ScenarioKind::kNoInit, "atsp6", "NO DATA\r\r>"},
        ConnectCase{{}, ScenarioKind::kNormal, "atsp8", "CAN ERROR\r\r>"},
        ConnectCase{kIso, ScenarioKind::kNormal, "atsp6", "CAN ERROR\r\r>"}));

TEST(Elm327Model, FailedSearchLeavesTheBusDown) {
  Elm327Driver sim({}, ScenarioKind::kNoInit);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange("010c\r");
  // The failed request is still the one to repeat, and it searches again because no protocol was
  // kept, as the A0 below confirms.
  EXPECT_EQ(sim.Exchange("\r"), "SEARCHING...\rUNABLE TO CONNECT\r\r>");
  EXPECT_EQ(sim.Exchange("atdpn\r"), "A0\r\r>");
}

TEST(Elm327Model, GroundTruthRecordsEachExchange) {
  Elm327Driver sim(kTwoEcus);
  sim.Connect();
  const std::int64_t sentUs = sim.nowUs;
  const std::string answer = sim.Exchange("010c\r");
  const TruthExchange& e = sim.model.Truth().Exchanges().back();
  EXPECT_EQ(e.command, "010c");
  // The log takes the request as complete when its fifth byte, the CR, has come in.
  EXPECT_EQ(e.requestEndUs, sentUs + 5 * sim.model.ByteUs());
  EXPECT_EQ(e.promptUs, sim.nowUs);
  ASSERT_TRUE(e.rpm.has_value());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(answer, m, std::regex("41 0C (..) (..)")));
  // Speed is sent in quarter turns per minute: 1A F8 would be (256 * 26 + 248) / 4 = 1726.
  // Quarters are exact in a double, so an equality test works.
  EXPECT_EQ(*e.rpm, (256 * std::stoi(m[1], nullptr, 16) + std::stoi(m[2], nullptr, 16)) / 4.0);
  // Half of the 0.25 step, the most that rounding to the nearest value can be off.
  EXPECT_NEAR(*e.rpm, sim.model.TrueRpmAt(e.requestEndUs), 0.125);
  EXPECT_EQ(sim.model.Truth().Exchanges().front().command, "atz");
}

TEST(Elm327Model, NoisyAnswersAreNotedAndCounted) {
  Elm327Driver sim({}, ScenarioKind::kNoisy);
  sim.Connect();
  const std::regex clean("41 0C [0-9A-F]{2} [0-9A-F]{2}\r\r>");
  int lineErrors = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string answer = sim.Exchange("010c\r");
    const std::string& note = sim.model.Truth().Exchanges().back().note;
    // Exactly one of the two must hold: a clean answer without a note, or a spoiled one with a
    // note. A spoiled answer that went unnoted would fail here, and so would a note on a clean
    // one.
    EXPECT_NE(std::regex_match(answer, clean), !note.empty()) << answer;
    lineErrors += note == "line-error";
  }
  EXPECT_GT(lineErrors, 0);
  EXPECT_EQ(sim.model.TakeLineErrors(), lineErrors);
}

TEST(Elm327Model, VanishesAfterItsPollingTime) {
  // This has to stay equal to the two seconds that the shared check below polls for.
  Elm327Driver sim({.kind = ScenarioKind::kVanish, .vanishAfterUs = 2'000'000}, {});
  sim.Connect();
  ExpectSilentAfterTwoSecondsOfPolling(sim);
}

TEST(Elm327Config, NamesFindTheVariantsAndBuses) {
  EXPECT_EQ(Elm327Config::VariantNamed("genuine"), Elm327Config::Variant::kGenuine);
  EXPECT_EQ(Elm327Config::VariantNamed("clone"), Elm327Config::Variant::kClone);
  // An unknown name gives an empty optional, not a default variant.
  EXPECT_FALSE(Elm327Config::VariantNamed("fake").has_value());
  EXPECT_EQ(Elm327Config::BusNamed("can"), Elm327Config::Bus::kCan11_500);
  EXPECT_EQ(Elm327Config::BusNamed("iso9141"), Elm327Config::Bus::kIso9141);
  EXPECT_FALSE(Elm327Config::BusNamed("j1850").has_value());
}

}  // namespace
