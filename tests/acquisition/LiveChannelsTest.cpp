// The vehicle speed and throttle shown beside the gauge as the answers bring
// them, and their texts.

#include <gtest/gtest.h>

#include <vector>

#include "AcquisitionFixture.h"
#include "acquisition/LiveChannelText.h"

namespace {

// One answer's meaning: engine speed with the channels beside it, or the
// channels alone (a K-line's request of another channel).
AnswerMeaning Answer(ChannelValues values) {
  if (!values.engineSpeed) return AnswerMeaning::Channels(values);
  AnswerMeaning meaning = AnswerMeaning::EngineSpeed("410C1AF8");
  meaning.channels = values;
  return meaning;
}

struct LiveCase {
  const char* name;
  std::vector<ChannelValues> answers;  // {rpm, speed, throttle, intake air, baro, coolant}
  LiveChannels shown;
  int showings;  // at most one per answer, none for an answer without either
};

class LiveChannelsTable : public testing::TestWithParam<LiveCase> {};

TEST_P(LiveChannelsTable, LastValuesShownOncePerAnswerThatCarriedOne) {
  const LiveCase& c = GetParam();
  AcquisitionFixture f;
  f.acquisition.Observe();
  for (const ChannelValues& values : c.answers) f.Take(Answer(values));
  EXPECT_EQ(f.view.live.vehicleSpeed, c.shown.vehicleSpeed);
  EXPECT_EQ(f.view.live.throttle, c.shown.throttle);
  EXPECT_EQ(f.view.liveShown, c.showings);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LiveChannelsTable,
    testing::Values(LiveCase{"EngineSpeedAlone", {{1726, {}, {}, {}, {}, {}}}, {}, 0},
                    LiveCase{"SpeedBesideIt", {{1726, 52, {}, {}, {}, {}}}, {52, {}}, 1},
                    LiveCase{"ThrottleBesideIt", {{1726, {}, 87.1, {}, {}, {}}}, {{}, 87.1}, 1},
                    // The schedule alternates: each keeps its last value.
                    LiveCase{"Alternating",
                             {{1726, 52, {}, {}, {}, {}},
                              {1726, {}, 87.1, {}, {}, {}},
                              {1726, {}, {}, {}, {}, {}},
                              {1726, 53, {}, {}, {}, {}}},
                             {53, 87.1},
                             3},
                    LiveCase{"BothInOneAnswer", {{1726, 52, 87.1, {}, {}, {}}}, {52, 87.1}, 1},
                    LiveCase{"SlowChannelsOnly", {{1726, {}, {}, 21, 101, 90}}, {}, 0},
                    LiveCase{"KLineSpeedAlone",
                             {{1726, {}, {}, {}, {}, {}}, {{}, 40, {}, {}, {}, {}}},
                             {40, {}},
                             1}),
    [](const testing::TestParamInfo<LiveCase>& info) { return info.param.name; });

TEST(LiveChannelsTest, NothingShownWhileNotObserving) {
  AcquisitionFixture f;
  f.Take(Answer({1726, 52, 87.1, {}, {}, {}}));
  f.Take(Answer({{}, 52, {}, {}, {}, {}}));
  EXPECT_EQ(f.view.liveShown, 0);
}

TEST(LiveChannelsTest, ForgottenValuesShowNothing) {
  AcquisitionFixture f;
  f.acquisition.Observe();
  f.Take(Answer({1726, 52, 87.1, {}, {}, {}}));
  f.sampler.ForgetLiveChannels();
  EXPECT_FALSE(f.sampler.live().vehicleSpeed);
  EXPECT_FALSE(f.sampler.live().throttle);
  f.Take(Answer({1726, {}, 20.0, {}, {}, {}}));
  EXPECT_FALSE(f.view.live.vehicleSpeed);  // the speed before is not shown again
  EXPECT_EQ(f.view.live.throttle, 20.0);
}

TEST(LiveChannelsTest, TextsInWholeUnitsAndEmptyWithoutValue) {
  const std::pair<std::optional<int>, const char*> speeds[] = {
      {{}, ""}, {0, "0 km/h"}, {52, "52 km/h"}, {255, "255 km/h"}};
  for (const auto& [kmh, text] : speeds) EXPECT_EQ(VehicleSpeedText(kmh), text);
  const std::pair<std::optional<double>, const char*> throttles[] = {{{}, ""},
                                                                     {0.0, "Papillon 0 %"},
                                                                     {0.4, "Papillon 0 %"},
                                                                     {87.058823, "Papillon 87 %"},
                                                                     {99.6, "Papillon 100 %"},
                                                                     {100.0, "Papillon 100 %"}};
  for (const auto& [percent, text] : throttles) EXPECT_EQ(ThrottleText(percent), text);
}

}  // namespace
