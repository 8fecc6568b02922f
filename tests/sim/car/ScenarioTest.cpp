#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Elm323Driver.h"
#include "Elm327Driver.h"
#include "VanishCheck.h"

namespace {

constexpr int kPolls = 400;

// Every answer to kPolls polls of a connected chip.
std::string PollAnswers(Elm323Driver& sim) {
  sim.Connect();
  std::string all = sim.Exchange("010c\r");
  for (int i = 0; i < kPolls; ++i) all += sim.Exchange("\r");
  return all;
}

SimScenario Noisy(std::uint32_t seed) {
  return SimScenario{.kind = ScenarioKind::kNoisy, .seed = seed};
}

TEST(NoisyScenario, CorruptsSomeAnswersOfEachKind) {
  Elm323Driver sim(Noisy(7), SimTiming::Link());
  PollAnswers(sim);
  std::map<std::string, int> notes;
  for (const TruthExchange& e : sim.model.Truth().Exchanges()) {
    if (e.command == "010c") ++notes[e.note];
  }
  const int clean = notes[""];
  EXPECT_GT(clean, kPolls * 3 / 4);
  EXPECT_LT(clean, kPolls);
  for (const char* kind : {"garbled-digit", "truncated", "stray-bytes", "line-error"}) {
    EXPECT_GT(notes[kind], 0) << kind;
  }
  EXPECT_EQ(sim.model.TakeLineErrors(), notes["line-error"]);
}

TEST(NoisyScenario, CorruptedAnswersDifferFromCleanOnes) {
  Elm323Driver sim(Noisy(3), SimTiming::Link());
  sim.Connect();
  const std::regex clean("41 0C [0-9A-F]{2} [0-9A-F]{2}\r\r>");
  for (int i = 0; i < kPolls; ++i) {
    const std::string answer = sim.Exchange("010c\r");
    const bool noted = !sim.model.Truth().Exchanges().back().note.empty();
    EXPECT_NE(std::regex_match(answer, clean), noted) << answer;
  }
}

TEST(NoisyScenario, SameSeedSameSession) {
  Elm323Driver a(Noisy(11), SimTiming::Link());
  Elm323Driver b(Noisy(11), SimTiming::Link());
  Elm323Driver c(Noisy(12), SimTiming::Link());
  const std::string answers = PollAnswers(a);
  EXPECT_EQ(answers, PollAnswers(b));
  EXPECT_NE(answers, PollAnswers(c));
}

TEST(VanishScenario, GoesSilentAfterItsPollingTime) {
  const SimScenario scenario{.kind = ScenarioKind::kVanish, .vanishAfterUs = 2'000'000};
  Elm323Driver sim(scenario, SimTiming::Link());
  sim.Connect();
  ExpectSilentAfterTwoSecondsOfPolling(sim);
}

// Which of the polls got no prompt: the answer line and the empty line
// come, the prompt does not, and the chip is idle for the next request.
template <typename Driver>
std::vector<int> PollsWithoutPrompt(Driver& sim, int polls) {
  std::vector<int> lost;
  for (int i = 1; i <= polls; ++i) {
    const std::string answer = sim.Exchange(i == 1 ? "010c\r" : "\r");
    EXPECT_EQ(answer.find("41 0C "), 0u) << i << ": " << answer;
    if (answer.find('>') == std::string::npos) {
      lost.push_back(i);
      EXPECT_TRUE(answer.ends_with("\r\r")) << answer;
      EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "prompt-lost");
    }
  }
  return lost;
}

TEST(LostPromptScenario, OnePromptMissingAfterTheNthSpeedAnswer) {
  const SimScenario scenario{.kind = ScenarioKind::kLostPrompt, .lostPromptAfter = 4};
  Elm323Driver elm323(scenario, SimTiming::Link());
  elm323.Connect();
  EXPECT_EQ(PollsWithoutPrompt(elm323, 12), std::vector<int>{4});
  Elm327Driver elm327(scenario, {});
  elm327.Connect();
  elm327.Exchange("0105\r");  // not an engine-speed answer: not counted
  EXPECT_EQ(PollsWithoutPrompt(elm327, 12), std::vector<int>{4});
}

// The late answer: the N-th engine-speed answer only, that much later, the
// chip busy until then (a byte stops it); the others at their usual time.
TEST(LateAnswer, TheNthSpeedAnswerComesLateOnce) {
  Elm327Driver sim(SimScenario{}, {.lateAnswer = 3, .lateAnswerUs = 1'200'000});
  sim.Connect();
  std::vector<std::int64_t> tookUs;
  for (int i = 1; i <= 5; ++i) {
    const std::int64_t sentUs = sim.nowUs;
    EXPECT_EQ(sim.Exchange(i == 1 ? "010c\r" : "\r").find("41 0C "), 0u) << i;
    tookUs.push_back(sim.nowUs - sentUs);
  }
  EXPECT_GT(tookUs[2], tookUs[1] + 1'150'000);
  EXPECT_LT(tookUs[2], tookUs[1] + 1'250'000);
  EXPECT_LT(tookUs[3], 100'000);
  EXPECT_EQ(sim.model.Truth().Exchanges()[5].note, "late");
  Elm327Driver stopped(SimScenario{}, {.lateAnswer = 1});
  stopped.Connect();
  EXPECT_EQ(stopped.SendAndRun("010c\r", 500'000), "");
  EXPECT_EQ(stopped.Exchange("\r"), "STOPPED\r\r>");
}

// The late prompt: the data line at its usual time, the prompt that much
// later, the chip busy until then: a CR in between stops it.
TEST(LateAnswer, ThePromptAloneComesLate) {
  Elm327Driver sim(SimScenario{},
                   {.lateAnswer = 1, .lateAnswerUs = 1'500'000, .latePromptOnly = true});
  sim.Connect();
  const std::string early = sim.SendAndRun("010c\r", 500'000);
  EXPECT_EQ(early.find("41 0C "), 0u) << early;
  EXPECT_EQ(early.find('>'), std::string::npos) << early;
  EXPECT_EQ(sim.Exchange("\r"), "STOPPED\r\r>");
  const TruthExchange& stopped = sim.model.Truth().Exchanges().back();
  EXPECT_EQ(stopped.note, "interrupted");
  EXPECT_TRUE(stopped.rpm.has_value());  // its data line came
}

TEST(Scenario, NamesFindTheScenarios) {
  for (const char* name :
       {"normal", "fast-init", "no-init", "no-rpm", "noisy", "vanish", "lost-prompt"}) {
    ASSERT_TRUE(SimScenario::Named(name).has_value()) << name;
    EXPECT_EQ(SimScenario::Named(name)->Name(), name);
  }
  EXPECT_FALSE(SimScenario::Named("broken").has_value());
}

}  // namespace
