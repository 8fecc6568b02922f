#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Elm323Driver.h"
#include "Elm327Driver.h"
#include "sim/scripts/AnswerScript.h"

namespace {

// A clone that refuses the response count, answers its own banner late and
// the speed request with a fixed line; blank and comment lines between.
constexpr const char* kScript =
    "# a clone of mine\n"
    "\n"
    "AT I -> ELM327 v2.1 | 40\n"
    "at@1 -> OBDII v1.5\\rby someone\n"
    "010C1 -> ?\n"
    "  0105 | 30  \n"
    "0101 -> 41 01 00 07 E5 00 \n";

AnswerScript Parsed(const char* text) {
  std::string error;
  std::optional<AnswerScript> script = AnswerScript::Parse(text, error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(AnswerScript{});
}

TEST(AnswerScript, ReadsEachRule) {
  const AnswerScript script = Parsed(kScript);
  const AnswerScript::Rule* banner = script.Find("ati");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->answer, "ELM327 v2.1");
  EXPECT_EQ(banner->delayUs, 40'000);
  const AnswerScript::Rule* delayed = script.Find("0105");
  ASSERT_NE(delayed, nullptr);
  EXPECT_FALSE(delayed->answer.has_value());
  EXPECT_EQ(delayed->delayUs, 30'000);
  EXPECT_EQ(script.Find("010c1")->answer, "?");
  EXPECT_EQ(script.Find("010c"), nullptr);
  EXPECT_EQ(AnswerScript::Lines(*script.Find("at@1")->answer, "\r\n"), "OBDII v1.5\r\nby someone");
}

// What either chip does with a command at 1 s: the rule's lines with the
// chip's line ends, or its own answer, at the rule's time.
TEST(AnswerScript, OutcomeOfEachRule) {
  const AnswerScript script = Parsed(kScript);
  struct Case {
    const char* command;
    const char* eol;
    std::int64_t replyUs;
    std::optional<std::string> text;
  };
  for (const Case& c : {Case{"ati", "\r", 1'040'000, "ELM327 v2.1\r"},
                        Case{"at@1", "\r\n", 1'000'000, "OBDII v1.5\r\nby someone\r\n"},
                        Case{"0105", "\r", 1'030'000, std::nullopt}}) {
    const std::optional<AnswerScript::Outcome> outcome =
        script.OutcomeOf(c.command, c.eol, 1'000'000);
    ASSERT_TRUE(outcome.has_value()) << c.command;
    EXPECT_EQ(outcome->replyUs, c.replyUs) << c.command;
    EXPECT_EQ(outcome->text, c.text) << c.command;
  }
  EXPECT_FALSE(script.OutcomeOf("010c", "\r", 0).has_value());
}

TEST(AnswerScript, RefusesAWrongLineByItsNumber) {
  for (const auto& [text, line] :
       {std::pair{"ati -> x\njust words\n", "line 2"}, std::pair{"ati | soon\n", "line 1"},
        std::pair{"-> OK\n", "line 1"}, std::pair{"# c\n010c | -5\n", "line 2"}}) {
    std::string error;
    EXPECT_FALSE(AnswerScript::Parse(text, error).has_value()) << text;
    EXPECT_TRUE(error.starts_with(line)) << error;
  }
}

TEST(AnswerScript, RulesComeBeforeTheModel) {
  Elm327Driver sim(SimScenario{}, Elm327Config{}, Parsed(kScript));
  sim.Connect();
  std::int64_t startUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("ati\r"), "ELM327 v2.1\r\r>");
  EXPECT_GE(sim.nowUs - startUs, 40'000);
  EXPECT_EQ(sim.Exchange("at@1\r"), "OBDII v1.5\rby someone\r\r>");
  EXPECT_EQ(sim.Exchange("010C1\r"), "?\r\r>");
  EXPECT_EQ(sim.Exchange("0101\r"), "41 01 00 07 E5 00\r\r>");
  startUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("0105\r"), "41 05 82\r\r>");  // the model's answer, later
  EXPECT_GE(sim.nowUs - startUs, 30'000 + 10'000);
  EXPECT_EQ(sim.Exchange("\r"), "41 05 82\r\r>");   // the repeat follows the rule too
  EXPECT_EQ(sim.Exchange("atrv\r"), "14.2V\r\r>");  // no rule: the model's
}

TEST(AnswerScript, CharacterDuringTheDelayStops) {
  Elm327Driver sim(SimScenario{}, Elm327Config{}, Parsed(kScript));
  sim.Connect();
  EXPECT_EQ(sim.SendAndRun("ati\r", 20'000), "");
  EXPECT_EQ(sim.Exchange("x"), "STOPPED\r\r>");
}

// The ELM323 takes the same rules; a scripted request is repeated by a lone CR.
TEST(AnswerScript, Elm323TakesTheRulesToo) {
  Elm323Driver sim(SimScenario{}, SimTiming::Link(),
                   Parsed("ati -> ELM323 v1.0\n010d -> 41 0D 00\natd | 50\n"));
  sim.Connect();
  EXPECT_EQ(sim.Exchange("ati\r"), "ELM323 v1.0\r\r>");
  EXPECT_EQ(sim.Exchange("010d\r"), "41 0D 00\r\r>");
  EXPECT_EQ(sim.Exchange("\r"), "41 0D 00\r\r>");
  const std::int64_t startUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("atd\r"), "OK\r\r>");
  EXPECT_GE(sim.nowUs - startUs, 50'000);
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM323 v1.0\r\r>");  // AT D put the echo back on
}

}  // namespace
