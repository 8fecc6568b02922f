/*
 * Checks the figures that LinkStatistics puts into the view on each Tick: answers per second,
 * bytes each way with their rates, duration and throughput. Each test sets the shared counters by
 * hand, moves the fake clock on and ticks, then reads the texts back from the fake view. Connect
 * only stamps the two start times and leaves the byte and answer counts as they were.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "link/LinkStatistics.h"

namespace {

class LinkStatisticsTest : public testing::Test {
 protected:
  void Connect() {
    counters.connectTime = clock.now;
    counters.connectSteadyUs = clock.steadyUs;
  }
  void TickAfter(double seconds) {
    clock.Advance(seconds);
    statistics.Tick();
  }
  std::string Freq() const { return view.figures.answersPerSecond; }
  std::string Down() const { return view.figures.received; }
  std::string Up() const { return view.figures.sent; }
  std::string Duration() const { return view.figures.duration; }

  // These come before statistics because members are built in declaration order and its
  // constructor is given all four.
  LinkCounters counters;
  FakeSessionView view;
  FakeClock clock;
  FakeSerialLine line;
  LinkStatistics statistics{counters, view, clock, line};
};

TEST_F(LinkStatisticsTest, FirstTickAfterConnect) {
  Connect();
  counters.bytesReceived = 40;
  TickAfter(1.0);
  EXPECT_EQ(Freq(), "0 Hz");
  EXPECT_EQ(Down(), "40 (40o/s)");
  EXPECT_EQ(Up(), "0 (0o/s)");
  EXPECT_EQ(Duration(), "0m1s");
}

TEST_F(LinkStatisticsTest, RatesCountSinceThePreviousTick) {
  Connect();
  counters.bytesReceived = 1074;
  counters.speedAnswers = 3;
  TickAfter(1.0);
  counters.bytesReceived = 1234;
  counters.bytesSent = 20;
  counters.speedAnswers = 15;
  TickAfter(1.0);
  // Differences between the two ticks: 15 - 3 = 12 answers, 1234 - 1074 = 160 bytes in.
  EXPECT_EQ(Freq(), "12 Hz");
  EXPECT_EQ(Down(), "1234 (160o/s)");
  EXPECT_EQ(Up(), "20 (20o/s)");
  EXPECT_EQ(view.figures.throughputPercent, 15);  // 180 of 1200 bytes
}

TEST_F(LinkStatisticsTest, DurationShowsMinutesAndSecondsOnly) {
  // Whole hours are dropped, so 3605 s shows 0m5s. 59.9996 s must carry into the minute as 1m0s,
  // not 0m60s.
  const std::vector<std::pair<double, std::string>> cases = {
      {75.4, "1m15s"}, {3599.0, "59m59s"}, {3605.0, "0m5s"}, {59.9996, "1m0s"}, {59.4994, "0m59s"}};
  for (const auto& [elapsed, text] : cases) {
    Connect();
    TickAfter(elapsed);
    EXPECT_EQ(Duration(), text) << elapsed;
  }
}

TEST_F(LinkStatisticsTest, SecondConnectionContinuesFromTheLastTick) {
  Connect();
  counters.bytesReceived = 100;
  TickAfter(1.0);
  counters.bytesReceived = 130;  // after the last tick, before the disconnect
  clock.Advance(30.0);
  Connect();
  counters.bytesReceived = 150;
  TickAfter(1.0);
  // 150 - 100 = 50: the 30 bytes that came after the last tick count with the 20 of the new
  // connection. The 31 s since that tick do not divide the rate.
  EXPECT_EQ(Down(), "150 (50o/s)");
  EXPECT_EQ(Duration(), "0m1s");
}

TEST_F(LinkStatisticsTest, ThroughputIsCappedAtFullScale) {
  Connect();
  counters.bytesReceived = 5000;
  TickAfter(1.0);
  EXPECT_EQ(view.figures.throughputPercent, 100);
}

TEST_F(LinkStatisticsTest, DurationIgnoresAWallClockChange) {
  Connect();
  clock.now -= 1.0;  // the wall clock is set back a day
  TickAfter(2.0);
  EXPECT_EQ(Duration(), "0m2s");
}

// The gauge's full scale and its label follow the line's byte rate.
TEST_F(LinkStatisticsTest, ThroughputScalesWithTheLineSpeed) {
  struct Row {
    int baudRate;
    const char* label;
    int percentFor2400BytesPerSecond;
  };
  for (const Row& row : {Row{9600, "1,2K", 100}, Row{19200, "2,4K", 100}, Row{38400, "4,8K", 50},
                         Row{57600, "7,2K", 33}, Row{115200, "14,4K", 16}}) {
    line.speed = row.baudRate;
    counters.bytesReceived += 2000;
    counters.bytesSent += 400;
    // 2000 + 400 = 2400 bytes against a full scale of baud rate / 8. At 115200 that is 2400 /
    // 14400 = 16.7 %, shown as 16; at 9600 it is 200 %, capped at 100.
    TickAfter(1.0);
    EXPECT_EQ(view.throughputScale, row.label) << row.baudRate;
    EXPECT_EQ(view.figures.throughputPercent, row.percentFor2400BytesPerSecond) << row.baudRate;
  }
}

}  // namespace
