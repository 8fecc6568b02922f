#include <gtest/gtest.h>

#include <cmath>

#include "AcquisitionFixture.h"

namespace {

struct Case {
  std::string answer;
  int counted;    // speedAnswers added
  bool repeated;  // "\r" sent; else the full request, as after any other answer
  int rpm;        // -1: nothing shown
  int gaugeMax;
  std::string rpmMaxText;  // empty: unchanged
};

class SpeedSamplerTable : public testing::TestWithParam<Case> {};

TEST_P(SpeedSamplerTable, DecodesShowsAndRepeats) {
  const Case& c = GetParam();
  AcquisitionFixture f;
  f.acquisition.Observe();
  f.sender.sent.clear();
  f.TakeSpeed(c.answer);
  EXPECT_EQ(f.counters.speedAnswers, c.counted);
  EXPECT_EQ(f.sender.sent, c.repeated ? "\r" : "010c\r");
  EXPECT_EQ(f.view.fullScaleRpm, c.gaugeMax * 10);
  EXPECT_EQ(f.view.rpm, c.rpm);
  EXPECT_EQ(f.store.sampleCount, 0);  // not capturing
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SpeedSamplerTable,
    testing::Values(
        Case{"410C1AF8", 1, true, 1726, 700, ""}, Case{"410C6D60", 1, true, 7000, 700, ""},
        Case{"410C6D64", 1, true, 7001, 800, "8000"}, Case{"410C7D00", 1, true, 8000, 900, "9000"},
        Case{"410CFFFF", 1, true, 16383, 1700, "17000"}, Case{"410C1AF9", 1, true, 1726, 700, ""},
        Case{"410c1af8", 0, false, -1, 700, ""}, Case{"410C1af8", 1, true, 1726, 700, ""},
        Case{"410C1A", 1, true, 6, 700, ""}, Case{"410C1AF8410C1AF6", 1, true, 1726, 700, ""},
        Case{"411C06", 0, false, -1, 700, ""}, Case{"41", 0, false, -1, 700, ""},
        // A field that does not convert is reported; polling goes on.
        Case{"410C", 1, true, -1, 700, ""}, Case{"410CNODA", 1, true, -1, 700, ""}));

TEST(SpeedSamplerTest, ConversionFailureIsLoggedWithTheConvertedText) {
  AcquisitionFixture f;
  f.acquisition.Observe();
  f.TakeSpeed("410CNODA");
  f.TakeSpeed("410C");
  EXPECT_EQ(f.log.lines[1], "'0xNODA' n'est pas une valeur entière correcte");
  EXPECT_EQ(f.log.lines[2], "'0x' n'est pas une valeur entière correcte");
}

TEST(SpeedSamplerTest, NothingHappensWhileNotObserving) {
  AcquisitionFixture f;
  f.TakeSpeed("410C1AF8");
  EXPECT_EQ(f.counters.speedAnswers, 0);
  EXPECT_EQ(f.sender.sent, "");
  EXPECT_EQ(f.view.rpm, -1);
}

TEST(SpeedSamplerTest, WidenedScaleStaysForLaterCaptures) {
  AcquisitionFixture f;
  f.acquisition.Observe();
  f.TakeSpeed("410C7D00");
  f.acquisition.StopCapture();
  f.acquisition.StartCapture();
  f.TakeSpeed("410C1AF8");
  EXPECT_EQ(f.view.fullScaleRpm, 9000);
}

TEST(SpeedSamplerTest, TimeStampsDropTheHour) {
  const std::vector<std::pair<std::int64_t, float>> cases = {
      {61'500'000, 61.5f},   {3'602'250'000, 2.25f}, {3'600'000'000, 0.0f}, {12'345'000, 12.345f},
      {12'345'400, 12.345f}, {12'345'600, 12.346f},  {-1'500'000, 1.5f},    {3'599'999'600, 0.0f}};
  for (const auto& [us, time] : cases) {
    EXPECT_EQ(SpeedSampler::TimeStamp(us), time) << us;
  }
}

TEST(SpeedSamplerTest, HoursKeepWhatTheTimeStampDrops) {
  const std::vector<std::pair<std::int64_t, int>> cases = {
      {61'500'000, 0},    {3'599'999'400, 0},  {3'599'999'600, 1},  {3'602'250'000, 1},
      {7'200'000'000, 2}, {-3'700'000'000, 1}, {90'000'000'000, 25}};
  for (const auto& [us, hours] : cases) {
    EXPECT_EQ(SpeedSampler::Hours(us), hours) << us;
    const double rebuilt = SpeedSampler::TimeStamp(us) + 3600.0 * hours;
    EXPECT_NEAR(rebuilt, std::abs(static_cast<double>(us)) / 1e6, 0.0005) << us;
  }
}

TEST(SpeedSamplerTest, CaptureStoresTimedSamples) {
  AcquisitionFixture f;
  f.acquisition.StartCapture();
  f.clock.Advance(12.345);
  f.TakeSpeed("410C1AF8");
  f.clock.now -= 0.5;  // the wall clock jumps back: spans stay steady
  f.clock.Advance(0.25);
  f.TakeSpeed("410C2000");
  ASSERT_EQ(f.store.sampleCount, 2);
  EXPECT_EQ(f.store.samples[0].Time, 12.345f);
  EXPECT_EQ(f.store.samples[0].Rpm, 1726.0f);
  EXPECT_EQ(f.store.samples[1].Time, 12.595f);
  EXPECT_EQ(f.store.samples[1].Rpm, 2048.0f);
}

TEST(SpeedSamplerTest, FullStoreStopsThenWarnsThenRepeats) {
  AcquisitionFixture f;
  f.acquisition.StartCapture();
  for (int i = 0; i < SampleStore::kCapacity - 1; ++i) {
    f.clock.Advance(0.001);
    f.TakeSpeed("410C1AF8");
  }
  EXPECT_TRUE(f.acquisition.capturing());
  EXPECT_EQ(f.chartsDrawn, 0);
  f.sender.sent.clear();
  static AcquisitionFixture* fixture = &f;
  f.view.onMessage = [] {
    // When the box shows, the capture has stopped and nothing is sent yet.
    EXPECT_FALSE(fixture->acquisition.observing());
    EXPECT_EQ(fixture->chartsDrawn, 1);
    EXPECT_EQ(fixture->sender.sent, "");
  };
  f.clock.Advance(0.001);
  f.TakeSpeed("410C2000");
  EXPECT_EQ(f.store.sampleCount, 8000);
  EXPECT_EQ(f.store.samples[7999].Rpm, 2048.0f);
  EXPECT_EQ(f.countAtDraw, 8000);
  EXPECT_EQ(f.view.messages, (std::vector<std::string>{"Tampon d'acquisition plein !!"}));
  EXPECT_EQ(f.sender.sent, "\r");
  // The answer to that last request is ignored.
  f.TakeSpeed("410C2000");
  EXPECT_EQ(f.store.sampleCount, 8000);
  EXPECT_EQ(f.sender.sent, "\r");
}

}  // namespace
