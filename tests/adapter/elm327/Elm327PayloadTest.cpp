#include <gtest/gtest.h>

#include "adapter/elm327/Elm327Answer.h"
#include "adapter/elm327/Elm327EngineEcu.h"
#include "adapter/elm327/Elm327Payload.h"
#include "adapter/elm327/Elm327PollSchedule.h"

namespace {

ChannelValues V(std::optional<int> rpm, std::optional<int> speed = {},
                std::optional<double> throttle = {}, std::optional<int> air = {},
                std::optional<int> baro = {}, std::optional<int> coolant = {}) {
  return {rpm, speed, throttle, air, baro, coolant};
}

// One raw answer, how it was printed, and the channels the engine's line carries.
struct PayloadRow {
  const char* name;
  std::string raw;
  bool headers;
  ChannelValues want;
};

class Elm327Channels : public testing::TestWithParam<PayloadRow> {};

TEST_P(Elm327Channels, DecodedFromTheEnginesLine) {
  const PayloadRow& row = GetParam();
  const Elm327Answer a = Elm327Answer::Classify(row.raw, "", row.headers);
  ASSERT_EQ(a.kind, Elm327AnswerKind::kData) << row.raw;
  Elm327EngineEcu engine;
  const std::optional<std::string> line = engine.LineIn(a, row.headers);
  ASSERT_TRUE(line);
  const ChannelValues got = elm327_payload::Channels(*line);
  EXPECT_EQ(got.engineSpeed, row.want.engineSpeed);
  EXPECT_EQ(got.vehicleSpeed, row.want.vehicleSpeed);
  EXPECT_EQ(got.throttle.has_value(), row.want.throttle.has_value());
  if (got.throttle && row.want.throttle) {
    EXPECT_NEAR(*got.throttle, *row.want.throttle, 0.01);
  }
  EXPECT_EQ(got.intakeAir, row.want.intakeAir);
  EXPECT_EQ(got.baro, row.want.baro);
  EXPECT_EQ(got.coolant, row.want.coolant);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Elm327Channels,
    testing::Values(PayloadRow{"SingleFrame", "410C1AF80D32\r\r>", false, V(1726, 50)},
                    PayloadRow{"Spaced", "41 0C 1A F8 11 FF \r\r>", false, V(1726, {}, 100.0)},
                    PayloadRow{"Reversed", "410F3D0C1AF8\r\r>", false, V(1726, {}, {}, 21)},
                    PayloadRow{"MultiFrame", "00A\r0:410C1AF80D32\r1:11800F3D000000\r\r>", false,
                               V(1726, 50, 50.2, 21)},
                    PayloadRow{"MultiFrameSpaced",
                               "00C\r0: 41 0C 1A F8 33 65\r1: 05 82 0D 00 11 22 00\r\r>", false,
                               V(1726, 0, 13.33, {}, 101, 90)},
                    PayloadRow{"HeadersSingle",
                               "7E8 06 41 0C 1A F8 0D 32 \r7E9 06 41 00 08 1A 80 11 \r\r>", true,
                               V(1726, 50)},
                    PayloadRow{"HeadersMultiFrame",
                               "7E8 10 0A 41 0C 1A F8 0D 32\r7E8 21 11 80 0F 3D 00 00 00\r\r>",
                               true, V(1726, 50, 50.2, 21)}),
    [](const testing::TestParamInfo<PayloadRow>& info) { return info.param.name; });

TEST(Elm327Payload, BitmapsAndCutAnswers) {
  EXPECT_EQ(elm327_payload::Bitmap("4100081A8011", 0x00), 0x081A8011u);
  EXPECT_EQ(elm327_payload::Bitmap("412000002001", 0x20), 0x00002001u);
  EXPECT_FALSE(elm327_payload::Bitmap("412000002001", 0x00));
  EXPECT_FALSE(elm327_payload::Bitmap("4100081A80", 0x00));      // a byte short
  EXPECT_FALSE(elm327_payload::Channels("410C1A").engineSpeed);  // a byte short
  EXPECT_FALSE(elm327_payload::Channels("7F0112").engineSpeed);
  EXPECT_EQ(elm327_payload::EngineSpeedField("410D32 0C1AF8"), "");
  EXPECT_EQ(elm327_payload::EngineSpeedField("410D320C1AF8"), "1AF8");
}

// The requests a schedule asks, from the first.
std::vector<std::string> Requests(const Elm327PollSchedule& s, int count) {
  std::vector<std::string> got;
  for (int n = 0; n < count; ++n) got.push_back(s.Request(n));
  return got;
}

struct ScheduleRow {
  const char* name;
  Elm327PollSchedule schedule;
  int first;
  std::vector<std::string> want;
};

class Elm327Schedule : public testing::TestWithParam<ScheduleRow> {};

TEST_P(Elm327Schedule, AsksInTurns) {
  const ScheduleRow& row = GetParam();
  const std::vector<std::string> all =
      Requests(row.schedule, row.first + static_cast<int>(row.want.size()));
  EXPECT_EQ(std::vector<std::string>(all.begin() + row.first, all.end()), row.want);
}

const std::vector<std::uint8_t> kFast = {0x0D, 0x11};
const std::vector<std::uint8_t> kSlow = {0x0F, 0x33, 0x05};

INSTANTIATE_TEST_SUITE_P(
    Schedules, Elm327Schedule,
    testing::Values(
        ScheduleRow{"EngineSpeedAlone", {}, 0, {"010C", "010C", "010C"}},
        ScheduleRow{"CanRunOfPairsThenASlowOne",
                    {kFast, kSlow, true},
                    0,
                    [] {
                      std::vector<std::string> want(16, "010C0D");
                      want.insert(want.end(), {"010C0F", "010C11"});
                      return want;
                    }()},
        ScheduleRow{"CanNextRunsInTurn",
                    {kFast, kSlow, true},
                    32,
                    {"010C11", "010C33", "010C0D", "010C0D"}},
        ScheduleRow{"CanThirdSlow", {kFast, kSlow, true}, 50, {"010C05", "010C11"}},
        ScheduleRow{"CanOneFast", {{0x0D}, kSlow, true}, 32, {"010C0D", "010C33", "010C0D"}},
        ScheduleRow{"CanNoSlow", {kFast, {}, true}, 15, {"010C0D", "010C11"}},
        ScheduleRow{"CanSlowOnly", {{}, kSlow, true}, 15, {"010C", "010C0F", "010C"}},
        ScheduleRow{
            "OnePidEveryFifthOther",
            {kFast, kSlow, false},
            0,
            {"010C", "010C", "010C", "010C", "010D", "010C", "010C", "010C", "010C", "0111"}},
        ScheduleRow{"OnePidSlowFourthOther", {kFast, kSlow, false}, 19, {"010F", "010C"}}),
    [](const testing::TestParamInfo<ScheduleRow>& info) { return info.param.name; });

TEST(Elm327Schedule, RefusalTurnsToOnePidARequest) {
  Elm327PollSchedule s(kFast, kSlow, true);
  EXPECT_EQ(s.Request(0), "010C0D");
  s.OnePerRequest();
  EXPECT_FALSE(s.Several());
  EXPECT_EQ(Requests(s, 5), (std::vector<std::string>{"010C", "010C", "010C", "010C", "010D"}));
}

}  // namespace
