#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapter/AnswerShape.h"
#include "link/PollReflex.h"

namespace {

struct ReflexCase {
  const char* what;
  std::string shape;
  std::vector<std::string> reads;  // the reads of the next answer
  bool repeats;
};

class PollReflexCases : public testing::TestWithParam<ReflexCase> {};

TEST_P(PollReflexCases, RepeatsOnlyAnAnswerOfTheLastEngineSpeedAnswersShape) {
  const ReflexCase& c = GetParam();
  PollReflex reflex;
  reflex.Arm(AnswerShape(c.shape, "\r"));
  std::optional<std::string> request;
  for (const std::string& bytes : c.reads) request = reflex.Read(bytes);
  EXPECT_EQ(request.value_or("none"), c.repeats ? "\r" : "none") << c.what;
}

const std::string kSpaced = "41 0C 1A F8 \r\r>";

INSTANTIATE_TEST_SUITE_P(
    Shapes, PollReflexCases,
    testing::Values(
        ReflexCase{"same bytes", kSpaced, {kSpaced}, true},
        ReflexCase{"another speed", kSpaced, {"41 0C 2B 04 \r\r>"}, true},
        ReflexCase{"in two reads", kSpaced, {"41 0C 2B", " 04 \r\r>"}, true},
        ReflexCase{"no spaces", "410C1AF8\r\r>", {"410C0000\r\r>"}, true},
        ReflexCase{"headers on, two ECUs",
                   "7E8 04 41 0C 1A F8 \r7E9 04 41 0C 00 00 \r\r>",
                   {"7E8 04 41 0C 1B 00 \r7E9 04 41 0C 00 00 \r\r>"},
                   true},
        ReflexCase{"a channel beside it, both values changed",
                   "41 0C 1A F8 0D 32 \r\r>",
                   {"41 0C 1B 00 0D 40 \r\r>"},
                   true},
        ReflexCase{"the ECU's own order", "410D320C1AF8\r\r>", {"410DFF0C0000\r\r>"}, true},
        ReflexCase{"headers on, a slow channel",
                   "7E8 05 41 0C 1A F8 0F 3D \r\r>",
                   {"7E8 05 41 0C 1A F9 0F 3E \r\r>"},
                   true},
        ReflexCase{
            "another channel", "41 0C 1A F8 0D 32 \r\r>", {"41 0C 1A F8 11 32 \r\r>"}, false},
        ReflexCase{"a channel missing", "41 0C 1A F8 0D 32 \r\r>", {"41 0C 1A F8 \r\r>"}, false},
        ReflexCase{"another PID", kSpaced, {"41 0D 1A F8 \r\r>"}, false},
        ReflexCase{"another ECU", "7E8 04 41 0C 1A F8 \r\r>", {"7E9 04 41 0C 1A F8 \r\r>"}, false},
        ReflexCase{"not a hex digit", kSpaced, {"41 0C 1A G8 \r\r>"}, false},
        ReflexCase{"no data", kSpaced, {"NO DATA\r\r>"}, false},
        ReflexCase{"a restart", kSpaced, {"ELM327 v1.5\r\r>"}, false},
        ReflexCase{"longer", kSpaced, {"41 0C 1A F8 00 \r\r>"}, false},
        ReflexCase{"bytes before it", kSpaced, {"?", "41 0C 1A F8 \r\r>"}, false},
        ReflexCase{"no prompt yet", kSpaced, {"41 0C 1A F8 \r\r"}, false}));

TEST(PollReflex, DisarmedOrResetItLeavesEveryAnswerToTheLoop) {
  PollReflex reflex;
  EXPECT_FALSE(reflex.Read(kSpaced));  // never armed
  reflex.Arm(AnswerShape(kSpaced, "\r"));
  reflex.Disarm();
  EXPECT_FALSE(reflex.Read(kSpaced));
  reflex.Arm(AnswerShape(kSpaced, "\r"));
  reflex.Read("41 0C");
  reflex.Reset();  // a new line: what came before is not the start of an answer
  EXPECT_FALSE(reflex.Read(kSpaced));
}

// One request ahead of the loop at most: after a repeat, the next answer
// waits for the loop, which arms again once it has seen the first.
TEST(PollReflex, RepeatsOneAnswerAheadOfTheLoopAndFramesEachAtItsPrompt) {
  PollReflex reflex;
  reflex.Arm(AnswerShape(kSpaced, "010C1\r"));
  EXPECT_EQ(reflex.Read("41 0C 00 10 \r\r>"), "010C1\r");
  EXPECT_FALSE(reflex.Read("41 0C 00 20 \r\r>"));  // the first is not seen yet
  reflex.Arm(AnswerShape("41 0C 00 10 \r\r>", "010C1\r"));
  EXPECT_FALSE(reflex.Read("STOPPED\r\r>"));
  EXPECT_EQ(reflex.Read("41 0C 00 30 \r\r>"), "010C1\r");
}

TEST(PollReflex, AFloodWithoutPromptIsNotKeptAndMatchesNothing) {
  PollReflex reflex;
  reflex.Arm(AnswerShape(kSpaced, "\r"));
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(reflex.Read(std::string(4096, '4')));
  EXPECT_FALSE(reflex.Read("\r>"));
  EXPECT_TRUE(reflex.Read(kSpaced));
}

}  // namespace
