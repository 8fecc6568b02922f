/*
 * Types AT commands at a simulated ELM327, genuine and clone, and checks the answers. One table
 * gives the answer to each command straight after a reset; a second test holds it and the
 * monitoring commands against the simulator's own command table, so a command added there without
 * a case is noticed. The other tests look at what a command changes afterwards: settings that
 * outlast a reset or don't, output formats, which ECU answers, bus initiation, low power and
 * timing. The last one plays a scan tool's whole ISO 9141-2 session.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Elm327Driver.h"
#include "sim/elm327/Elm327CommandTable.h"

namespace {

const Elm327Config kClone{.variant = Elm327Config::Variant::kClone};
const Elm327Config kIso{.bus = Elm327Config::Bus::kIso9141};
const Elm327Config kTwoEcus{.ecuCount = 2};
const std::string kZeros12 = "00 00 00 00 00 00 00 00 00 00 00 00";

// The parameter summary with nothing changed: 00 to 2F, four a line.
std::string UnchangedSummary() {
  const char* digits = "0123456789ABCDEF";
  std::string text;
  // Two hex digits make the number, as n = 0x1A gives 1A:FF F. Entries stand two spaces apart,
  // with a return after each fourth: 03 ends a line and 04 starts the next. 2F gets none, because
  // the test appends the closing returns and prompt itself.
  for (int n = 0; n < 0x30; ++n) {
    text += std::string{digits[n / 16], digits[n % 16]} + ":FF F";
    text += n % 4 == 3 ? (n < 0x2F ? "\r" : "") : "  ";
  }
  return text;
}

struct CommandCase {
  std::string command;
  std::string genuine;  // the answer before "\r\r>"
  std::string clone;    // "" when the same
};

// Every command of the table at least once, and malformed ones: each
// answer right after a reset with echo off, on a CAN car.
std::vector<CommandCase> Cases() {
  // These two returns belong to the banner and come before the version; the closing ones are added
  // by the test.
  const std::string resetBanner = "\r\rELM327 v2.1";
  return {
      {"AT BRD 00", "?", ""},
      {"AT BRT 20", "OK", ""},
      {"AT D", "OK", ""},
      {"AT E1", "OK", ""},
      {"AT FE", "OK", ""},
      {"AT I", "ELM327 v2.1", "ELM327 v1.5"},
      {"AT L0", "OK", ""},
      {"AT LP", "OK", ""},
      {"AT M1", "OK", ""},
      {"AT RD", "FF", ""},
      {"AT SD 12", "OK", ""},
      {"AT WS", resetBanner, "\r\rELM327 v1.5"},
      {"AT Z", resetBanner, "\r\rELM327 v1.5"},
      {"AT @1", "OBDII to RS232 Interpreter", ""},
      {"AT @2", "?", ""},
      {"AT @3 OBD2VANTREL1", "OK", ""},
      {"AT PP 0C SV 23", "OK", ""},
      {"AT PP FF OFF", "OK", ""},
      {"AT PP 0C ON", "OK", ""},
      {"AT PPS", UnchangedSummary(), ""},
      {"AT CV 1250", "OK", ""},
      {"AT RV", "14.2V", ""},
      {"AT IGN", "ON", ""},
      {"AT AL", "OK", ""},
      {"AT AMC", "00", "?"},
      {"AT AMT 20", "OK", "?"},
      {"AT AR", "OK", ""},
      {"AT AT1", "OK", ""},
      {"AT BD", "00 " + kZeros12, ""},
      {"AT BI", "OK", ""},
      {"AT DP", "AUTO", ""},
      {"AT DPN", "A0", ""},
      {"AT H1", "OK", ""},
      {"AT NL", "OK", ""},
      {"AT PC", "OK", ""},
      {"AT R0", "OK", ""},
      {"AT RA 10", "OK", ""},
      {"AT S0", "OK", "?"},
      {"AT SH 7E0", "OK", ""},
      {"AT SH 68 6A F1", "OK", ""},
      {"AT SH 18 DB 33 F1", "OK", "?"},
      {"AT SP 6", "OK", ""},
      {"AT SP A3", "OK", ""},
      {"AT SP 00", "OK", ""},
      {"AT SR 10", "OK", ""},
      {"AT SS", "OK", ""},
      {"AT ST 19", "OK", ""},
      {"AT TA F1", "OK", ""},
      {"AT TP 3", "OK", ""},
      {"AT TP A6", "OK", ""},
      {"AT IFR0", "OK", ""},
      {"AT IFR H", "OK", ""},
      {"AT FI", "?", ""},  // no KWP protocol chosen
      {"AT IB 10", "OK", ""},
      {"AT IB 48", "OK", "?"},
      {"AT IIA 33", "OK", ""},
      {"AT KW", "?", ""},  // no initiation yet
      {"AT KW0", "OK", ""},
      {"AT SI", "?", ""},  // no ISO protocol chosen
      {"AT SW 00", "OK", ""},
      {"AT WM 68 6A F1 01 00", "OK", ""},
      {"AT CEA", "OK", ""},
      {"AT CEA 12", "OK", ""},
      {"AT CAF0", "OK", ""},
      {"AT CF 7E8", "OK", ""},
      {"AT CFC0", "OK", ""},
      {"AT CM 7FF", "OK", ""},
      {"AT CP 18", "OK", ""},
      {"AT CRA 7E8", "OK", ""},
      {"AT CRA 7EX", "OK", ""},
      {"AT CRA", "OK", ""},
      {"AT CS", "T:00 R:00", ""},
      {"AT CSM0", "OK", ""},
      {"AT D1", "OK", ""},
      {"AT FC SM 1", "OK", ""},
      {"AT FC SH 7E0", "OK", ""},
      {"AT FC SD 30 00 00", "OK", ""},
      {"AT PB C0 01", "OK", ""},
      {"AT RTR", "OK", ""},
      {"AT V1", "OK", ""},
      {"AT JE", "OK", ""},
      {"AT JHF0", "OK", ""},
      {"AT JS", "OK", ""},
      {"AT JTM1", "OK", ""},
      {"AT JTM5", "OK", ""},
      // malformed
      {"AT SP D", "?", ""},
      {"AT TP", "?", ""},
      {"AT IB 20", "?", ""},
      {"AT SH 7E", "?", ""},
      {"AT CRA 7E", "?", ""},
      {"AT PP 0C SV", "?", ""},
      {"AT PP FF SV 00", "?", ""},
      {"AT @3 SHORT", "?", ""},
      {"AT CV 12.5", "?", ""},
      {"AT IFR 3", "?", ""},
      {"AT KW2", "?", ""},
      {"AT MP 12", "?", ""},
      {"AT WM", "?", ""},
  };
}

TEST(Elm327Command, EachAnswersAsTheVariantDoes) {
  for (const CommandCase& c : Cases()) {
    for (const Elm327Config& config : {Elm327Config{}, kClone}) {
      // A new simulator for each command and variant, because many commands store settings: after
      // AT SP 6, for instance, AT DPN would give 6 and not A0.
      Elm327Driver sim(config);
      sim.Exchange("atz\r");
      sim.Exchange("ate0\r");
      const bool clone = config.variant == Elm327Config::Variant::kClone;
      const std::string expected = clone && !c.clone.empty() ? c.clone : c.genuine;
      EXPECT_EQ(sim.Exchange(c.command + "\r"), expected + "\r\r>")
          << c.command << (clone ? " clone" : " genuine");
    }
  }
}

// The monitoring commands that answer no line of their own.
const std::vector<std::string> kMonitors = {"AT MA", "AT MR 10", "AT MT 10", "AT DM1",
                                            "AT MP F004"};

TEST(Elm327Command, TheTestsCoverEveryCommandOfTheTable) {
  // Pointers to table entries, so several typed forms of one command count once. This works only
  // while the lookup and the listing hand out the same objects.
  std::set<const Elm327Command*> covered;
  std::vector<std::string> typed = kMonitors;
  for (const CommandCase& c : Cases()) typed.push_back(c.command);
  for (std::string command : typed) {
    std::string key;
    // Brings the text into the lookup's form: AT CRA 7EX becomes cra7ex. The first two characters
    // are dropped unread, so each case must start with AT. The cast is needed because tolower is
    // undefined for negative char values.
    for (char ch : command.substr(2)) {
      if (ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (const auto match = FindElm327Command(key)) covered.insert(match->command);
  }
  for (const Elm327Command& command : Elm327Commands()) {
    EXPECT_TRUE(covered.contains(&command)) << command.name << " " << command.arguments;
    EXPECT_FALSE(command.does.empty()) << command.name;
  }
}

// Silent (the car sends nothing unasked) until a character: STOPPED.
TEST(Elm327Command, MonitoringLastsUntilACharacter) {
  for (const std::string& monitor : kMonitors) {
    Elm327Driver sim;
    sim.Connect();
    // Five simulated seconds pass, and the empty string means that not even a prompt has come.
    EXPECT_EQ(sim.SendAndRun(monitor + "\r", 5'000'000), "") << monitor;
    EXPECT_EQ(sim.Exchange("x"), "STOPPED\r\r>") << monitor;
    EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "interrupted");
    // The plain answer shows that the x was swallowed and the connection kept: no question mark,
    // and no SEARCHING line.
    EXPECT_TRUE(std::regex_match(sim.Exchange("0105\r"), std::regex("41 05 82\r\r>")));
  }
}

struct EffectCase {
  // Free text with spaces and signs; the name generator below turns it into a valid test name.
  const char* what;
  Elm327Config config;
  std::vector<std::string> setup;  // after reset, echo off
  std::string command;
  std::string answer;
};

class Elm327Effect : public testing::TestWithParam<EffectCase> {};

TEST_P(Elm327Effect, TakesEffect) {
  Elm327Driver sim(GetParam().config);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  // The answers are not checked here. An atz in the list turns the echo on again, so an ate0 has
  // to follow it, or the final answer would start with the command.
  for (const std::string& command : GetParam().setup) sim.Exchange(command + "\r");
  EXPECT_EQ(sim.Exchange(GetParam().command + "\r"), GetParam().answer);
}

// In the atdpn answers an A marks the automatic search: atsp6 gives 6, a protocol found by
// searching and saved gives A6. With atcaf0 the client writes the length byte itself: 02 01 05 is
// two bytes, service 01 and PID 05, whereas 0105 announces one byte, 05, and gets NO DATA. The
// atbd dump is a count and twelve places, zero where unused: 07 stands for 48 6B 10 41 05 82 8B,
// whose last byte is the checksum, the sum 18B cut to 8B.
INSTANTIATE_TEST_SUITE_P(
    Elm327Command, Elm327Effect,
    testing::Values(
        // protocols: SP saved over resets, TP only for the next connection
        EffectCase{"sp saved", {}, {"atsp6", "atz", "ate0"}, "atdpn", "6\r\r>"},
        EffectCase{"tp not saved", {}, {"atsp6", "attp3", "atz", "ate0"}, "atdpn", "6\r\r>"},
        EffectCase{"sp 00 erases", {}, {"atsp6", "atsp00", "atz", "ate0"}, "atdpn", "A0\r\r>"},
        EffectCase{"tp fixed", {}, {"attp6"}, "0105", "41 05 82\r\r>"},
        EffectCase{"tp automatic", {}, {"attpa6"}, "0105", "SEARCHING...\r41 05 82\r\r>"},
        EffectCase{"tp iso", kIso, {"attp3"}, "0105", "BUS INIT: ...OK\r41 05 82\r\r>"},
        EffectCase{"tp wrong can", {}, {"attp8"}, "0105", "CAN ERROR\r\r>"},
        EffectCase{"m1 saves found", {}, {"atm1", "0100", "atz", "ate0"}, "atdpn", "A6\r\r>"},
        EffectCase{"m0 does not", {}, {"0100", "atz", "ate0"}, "atdpn", "A0\r\r>"},
        // formats
        EffectCase{"caf0 shows pci", {}, {"atcaf0"}, "02 01 05", "SEARCHING...\r03 41 05 82\r\r>"},
        EffectCase{
            "caf0 headers", {}, {"atcaf0", "ath1", "020100"}, "020105", "7E8 03 41 05 82\r\r>"},
        EffectCase{"caf0 needs pci", {}, {"atcaf0", "0100"}, "0105", "NO DATA\r\r>"},
        EffectCase{"caf1 again", {}, {"atcaf0", "atcaf1"}, "0105", "SEARCHING...\r41 05 82\r\r>"},
        EffectCase{"dlc", {}, {"0100", "ath1", "atd1"}, "0105", "7E8 8 03 41 05 82\r\r>"},
        EffectCase{"responses off", {}, {"0100", "atr0"}, "0105", "\r>"},
        EffectCase{"responses on", {}, {"0100", "atr0", "atr1"}, "0105", "41 05 82\r\r>"},
        // which ECUs answer
        EffectCase{"sh engine",
                   kTwoEcus,
                   {"0100", "ath1", "atsh7e0"},
                   "0100",
                   "7E8 06 41 00 08 1A 80 11\r\r>"},
        EffectCase{"sh second",
                   kTwoEcus,
                   {"0100", "ath1", "atsh7e1"},
                   "0100",
                   "7E9 06 41 00 00 10 00 00\r\r>"},
        EffectCase{"sh functional",
                   kTwoEcus,
                   {"0100", "atsh7e0", "atsh7df"},
                   "0100",
                   "41 00 08 1A 80 11\r41 00 00 10 00 00\r\r>"},
        EffectCase{"sh nobody", kTwoEcus, {"0100", "atsh123"}, "0100", "NO DATA\r\r>"},
        EffectCase{"sh iso", kIso, {"atsh686af1"}, "0105", "SEARCHING...\r41 05 82\r\r>"},
        EffectCase{"sh iso nobody", kIso, {"atsp3", "0100", "atshc133f1"}, "0105", "NO DATA\r\r>"},
        EffectCase{"cra second",
                   kTwoEcus,
                   {"0100", "ath1", "atcra7e9"},
                   "0100",
                   "7E9 06 41 00 00 10 00 00\r\r>"},
        EffectCase{"cra any digit",
                   kTwoEcus,
                   {"0100", "atcra7ex"},
                   "0100",
                   "41 00 08 1A 80 11\r41 00 00 10 00 00\r\r>"},
        EffectCase{"cra 29 bit", kTwoEcus, {"0100", "atcra18daf110"}, "0100", "NO DATA\r\r>"},
        EffectCase{"cra reset",
                   kTwoEcus,
                   {"0100", "atcra7e9", "atcra"},
                   "0100",
                   "41 00 08 1A 80 11\r41 00 00 10 00 00\r\r>"},
        // initiations
        EffectCase{"bi can", {}, {"atsp6", "atbi"}, "0105", "41 05 82\r\r>"},
        EffectCase{"bi iso asleep", kIso, {"atsp3", "atbi"}, "0105", "NO DATA\r\r>"},
        EffectCase{"si", kIso, {"atsp3"}, "atsi", "BUS INIT: ...OK\r\r>"},
        EffectCase{"si then request", kIso, {"atsp3", "atsi"}, "0105", "41 05 82\r\r>"},
        EffectCase{"si kw", kIso, {"atsp3", "atsi"}, "atkw", "1:08 2:08\r\r>"},
        EffectCase{"si fails on can", {}, {"atsp3"}, "atsi", "BUS INIT: ...ERROR\r\r>"},
        EffectCase{"fi", kIso, {"atsp5"}, "atfi", "BUS INIT: ERROR\r\r>"},
        EffectCase{"iia", kIso, {"atiia13", "atsp3"}, "0105", "BUS INIT: ...ERROR\r\r>"},
        // the buffer
        EffectCase{"bd can", {}, {"0105"}, "atbd", "04 03 41 05 82 00 00 00 00 00 00 00 00\r\r>"},
        EffectCase{"bd iso", kIso, {"0105"}, "atbd", "07 48 6B 10 41 05 82 8B 00 00 00 00 00\r\r>"},
        // stored over resets
        EffectCase{"cv", {}, {"atcv1250", "atz", "ate0"}, "atrv", "12.5V\r\r>"},
        EffectCase{"cv 0000", {}, {"atcv1250", "atcv0000"}, "atrv", "14.2V\r\r>"},
        EffectCase{"sd", {}, {"atsd5a", "atz", "ate0"}, "atrd", "5A\r\r>"},
        EffectCase{"@3", {}, {"at@3 obd2vantrel1", "atz", "ate0"}, "at@2", "OBD2VANTREL1\r\r>"},
        EffectCase{"@3 once", {}, {"at@3 obd2vantrel1"}, "at@3 obd2vantrel2", "?\r\r>"},
        // warm start: settings back to the defaults
        EffectCase{"ws", {}, {"ath1", "atws"}, "ati", "ati\rELM327 v2.1\r\r>"}),
    [](const testing::TestParamInfo<EffectCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c) {
        // "sp 00 erases" becomes sp_00_erases. Two texts that differ only in such signs would
        // collide, and test names must be unique.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

TEST(Elm327Command, ParameterSummaryShowsWhatWasSet) {
  Elm327Driver sim;
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange("atpp 0c sv 23\r");
  sim.Exchange("atpp 0c on\r");
  const std::string summary = sim.Exchange("atpps\r");
  // 0C opens a row of four, hence the return before it. The 23 comes from the sv command and the N
  // from the on command, while the untouched 0D still shows its default.
  EXPECT_NE(summary.find("\r0C:23 N  0D:FF F"), std::string::npos) << summary;
}

TEST(Elm327Command, WarmStartIsQuickerThanAReset) {
  Elm327Driver sim;
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  const std::int64_t startUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("atws\r"), "\r\rELM327 v2.1\r\r>");
  // Two returns, eleven characters of ELM327 v2.1, two returns and the prompt.
  const std::int64_t bannerBytes = 16;
  // The time must match exactly: five bytes of atws and its return going in, the fixed start time,
  // then the banner going out. The echo has to be off, as an echoed command would add to the
  // output.
  EXPECT_EQ(sim.nowUs - startUs,
            5 * sim.model.ByteUs() + Elm327Model::kWarmStartUs + bannerBytes * sim.model.ByteUs());
}

// After AT LP, the next character wakes the chip (and is lost): a warm start.
TEST(Elm327Command, LowPowerUntilACharacter) {
  Elm327Driver sim;
  sim.Connect();
  EXPECT_EQ(sim.Exchange("atlp\r"), "OK\r\r>");
  // No carriage return is sent: the character alone wakes the chip, and the answer opens with the
  // banner, without a trace of the 0.
  EXPECT_EQ(sim.SendAndRun("0", 2'000'000), "\r\rELM327 v2.1\r\r>");
  EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "woken");
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM327 v2.1\r\r>");  // echo on again
}

// A scan tool's set-up of ISO 9141-2, then two requests: each answer's
// shape, with the car's header and checksum.
TEST(Elm327Command, OutsideClientSetsUpIso9141) {
  for (const Elm327Config& config : {kIso, Elm327Config{.variant = Elm327Config::Variant::kClone,
                                           .bus = Elm327Config::Bus::kIso9141}}) {
    const bool clone = config.variant == Elm327Config::Variant::kClone;
    // The clone prints a space after the last byte of a data line, but not after OK or the banner.
    const std::string end = clone ? " \r\r>" : "\r\r>";
    Elm327Driver sim(config);
    // The echo is on at first, so the answer begins with the command and its return.
    EXPECT_EQ(sim.Exchange("ATZ\r"),
              std::string("ATZ\r\r\rELM327 v") + (clone ? "1.5" : "2.1") + "\r\r>");
    // Still echoed, since the setting holds from the next command on.
    EXPECT_EQ(sim.Exchange("ATE0\r"), "ATE0\rOK\r\r>");
    for (const char* setup : {"ATL0", "ATH1", "ATTP3", "ATKW0", "ATSH 68 6A F1"}) {
      EXPECT_EQ(sim.Exchange(std::string(setup) + "\r"), "OK\r\r>") << setup;
    }
    // The first request opens the bus, hence the BUS INIT line, which the next answer no longer
    // has. The last byte is the checksum: 48 + 6B + 10 + 41 + 00 + 08 + 1A + 80 + 11 = 1B7 in hex,
    // cut to B7.
    EXPECT_EQ(sim.Exchange("0100\r"), "BUS INIT: ...OK\r48 6B 10 41 00 08 1A 80 11 B7" + end);
    const std::string speed = sim.Exchange("010C\r");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        speed, m, std::regex("48 6B 10 41 0C ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) ?\r\r>")))
        << speed;
    // The engine speed varies, so the checksum can't be a constant here; it is worked out from the
    // two bytes just received.
    const int sum = 0x48 + 0x6B + 0x10 + 0x41 + 0x0C + std::stoi(m[1], nullptr, 16) +
                    std::stoi(m[2], nullptr, 16);
    EXPECT_EQ(sum & 0xFF, std::stoi(m[3], nullptr, 16));
    // The pattern takes the space before the return as optional, so this line pins down which
    // variant must print it.
    EXPECT_EQ(speed.ends_with(end), true);
  }
}

}  // namespace
