/*
 * Runs the simulated ELM323 under each timing profile and checks the time it takes, read from the
 * driver's own clock, nowUs. A case pairs a profile with the polling rates it may reach; two
 * parameterized tests measure polling on a connected car, then reset and bus initiation. A last
 * test looks the profiles up by name.
 */
#include <gtest/gtest.h>

#include "Elm323Driver.h"

namespace {

struct ProfileCase {
  SimTiming timing;
  double minPerSecond;
  double maxPerSecond;
};

class TimingProfile : public testing::TestWithParam<ProfileCase> {};

TEST_P(TimingProfile, PollingRateIsThePromisedOne) {
  Elm323Driver sim(ScenarioKind::kNormal, GetParam().timing);
  sim.Connect();
  sim.Exchange("010c\r");
  constexpr int kPolls = 20;
  const std::int64_t startUs = sim.nowUs;
  // A bare carriage return repeats the last request, so the 010c above must come first; it also
  // keeps that request out of the measured span.
  for (int i = 0; i < kPolls; ++i) sim.Exchange("\r");
  const std::int64_t perPollUs = (sim.nowUs - startUs) / kPolls;
  EXPECT_EQ(perPollUs, GetParam().timing.PollExchangeUs());
  const double perSecond = 1e6 / static_cast<double>(perPollUs);
  EXPECT_GE(perSecond, GetParam().minPerSecond);
  EXPECT_LE(perSecond, GetParam().maxPerSecond);
}

TEST_P(TimingProfile, ResetAndInitiationTakeTheirTime) {
  const SimTiming& timing = GetParam().timing;
  Elm323Driver sim(ScenarioKind::kNormal, timing);
  sim.Exchange("atz\r");
  EXPECT_GE(sim.nowUs, timing.resetUs);
  EXPECT_LT(sim.nowUs, timing.resetUs + 30 * timing.byteUs);
  sim.Exchange("ate0\r");
  const std::int64_t initStartUs = sim.nowUs;
  // This is the first vehicle request after the reset, so the slow initiation falls inside the
  // measured span.
  sim.Exchange("011c\r");
  const std::int64_t initUs = sim.nowUs - initStartUs;
  EXPECT_GE(initUs, timing.slowInitUs + timing.ExchangeDelayUs());
  EXPECT_LT(initUs, timing.slowInitUs + timing.ExchangeDelayUs() + 40 * timing.byteUs);
}

// The line alone: a CR in, thirteen answer bytes and the prompt out.
constexpr double kWireLimitPerSecond = 960.0 / 15;

// At 960 bytes a second and 15 bytes a poll the line allows 64 polls, so the link case accepts
// 63.36 to 64.
INSTANTIATE_TEST_SUITE_P(Profiles, TimingProfile,
                         testing::Values(ProfileCase{SimTiming::Realistic(), 3, 5},
                                         ProfileCase{SimTiming::Fast(), 10, 14},
                                         ProfileCase{SimTiming::Link(), kWireLimitPerSecond * 0.99,
                                                     kWireLimitPerSecond}),
                         [](const auto& info) { return std::string(info.param.timing.name); });

TEST(TimingProfile, NamesFindTheProfiles) {
  for (const char* name : {"realistic", "fast", "link"}) {
    ASSERT_TRUE(SimTiming::Named(name).has_value()) << name;
    EXPECT_EQ(SimTiming::Named(name)->name, name);
  }
  EXPECT_FALSE(SimTiming::Named("quick").has_value());
}

}  // namespace
