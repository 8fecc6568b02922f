/*
 * Sends OBD requests to a simulated ELM327 and checks both the text it prints and the channel
 * values its truth log records. Two tables of cases drive the first suites: each case gets its own
 * simulator, connects, and compares the outcome of one request. The last two tests poll through a
 * whole engine cycle on simulated time, then read the log back and check that engine speed,
 * vehicle speed and throttle fit together. Small helpers build the unusual cars.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "Elm327Driver.h"

namespace {

// The engine speed's two bytes, which the idle ripple moves.
const std::string kRpm = "[0-9A-F]{2} [0-9A-F]{2}";

// At idle before the first pull: 16 km/h in third gear, the throttle
// closed (22), coolant 90 °C (82), intake air 21 °C (3D), 101 kPa (65).
struct AnswerCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  Elm327Config config;
  std::vector<const char*> setup;  // after the connection
  const char* request;
  std::string answer;  // a regular expression
};

class Elm327Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Elm327Answers, AsTheChipPrintsThem) {
  Elm327Driver sim(GetParam().config);
  sim.Connect();
  // The answers to the setup are dropped, so a setting the chip refused shows up only as a wrong
  // final answer.
  for (const char* command : GetParam().setup) sim.Exchange(command);
  const std::string answer = sim.Exchange(GetParam().request);
  // The pattern must cover the whole answer, prompt included, so an extra space, frame or line
  // fails the case.
  EXPECT_TRUE(std::regex_match(answer, std::regex(GetParam().answer)))
      << testing::PrintToString(answer) << " against " << GetParam().answer;
}

CarConfig Car(CarConfig::MultiPid multiPid) {
  return {.multiPid = multiPid};
}

// A lacking PID vanishes from the bitmaps as well as from the answers. The second bitmap byte
// covers PIDs 09 to 10, so 1A announces 0C, 0D and 0F; without 0D it becomes 12. The list must
// parse, because the result is dereferenced at once.
CarConfig Lacking(std::string_view pids) {
  return {.lacking = *CarConfig::ChannelPids(pids)};
}

// The lying car: its bitmaps announce vehicle speed and throttle, which it
// never gives, and it keeps silent to several PIDs in one request.
Elm327Config LyingCar() {
  // Unlike lacking PIDs, unanswered ones stay in the bitmap: 0100 still gives 08 1A 80 11, yet
  // 010d ends in NO DATA. With kSilent 010c05 does too, though 010c alone is answered.
  return {.car = {.multiPid = CarConfig::MultiPid::kSilent,
                  .unanswered = *CarConfig::ChannelPids("0d,11")}};
}

// The split car: vehicle speed from a gearbox that answers first.
Elm327Config SplitCar() {
  // The gearbox announces 0D alone (00 08 00 00) and the engine's bitmap loses that bit. To
  // 010c111 the gearbox has nothing to say, so the single line counted is the engine's.
  return {.ecuCount = 2, .car = {.speedFromSecond = true}};
}

INSTANTIATE_TEST_SUITE_P(
    Elm327Channel, Elm327Answers,
    testing::Values(
        AnswerCase{"bitmap_00", {}, {}, "0100\r", "41 00 08 1A 80 11\r\r>"},
        AnswerCase{"bitmap_20", {}, {}, "0120\r", "41 20 00 00 20 01\r\r>"},
        AnswerCase{"bitmap_40", {}, {}, "0140\r", "41 40 00 00 00 00\r\r>"},
        AnswerCase{"each_pid", {}, {}, "0111\r", "41 11 22\r\r>"},
        AnswerCase{"intake_air", {}, {}, "010f\r", "41 0F 3D\r\r>"},
        AnswerCase{"baro", {}, {}, "0133\r", "41 33 65\r\r>"},
        AnswerCase{"speed", {}, {}, "010d\r", "41 0D 10\r\r>"},
        AnswerCase{"settable_air",
                   {.car = {.intakeAirC = -5, .baroKpa = 97}},
                   {},
                   "010f33\r",
                   "41 0F 23 33 61\r\r>"},
        // One frame holds up to seven bytes from the service byte on.
        AnswerCase{"single_frame", {}, {}, "010c0d\r", "41 0C " + kRpm + " 0D 10\r\r>"},
        AnswerCase{"single_frame_full", {}, {}, "01050f33\r", "41 05 82 0F 3D 33 65\r\r>"},
        AnswerCase{"multi_frame",
                   {},
                   {},
                   "010c0d11\r",
                   "008\r0: 41 0C " + kRpm + " 0D 10\r1: 11 22 00 00 00 00 00\r\r>"},
        AnswerCase{"three_frames",
                   {},
                   {},
                   "01002040\r",
                   "010\r0: 41 00 08 1A 80 11\r1: 20 00 00 20 01 40 00\r"
                   "2: 00 00 00 00 00 00 00\r\r>"},
        AnswerCase{"six_pids",
                   {},
                   {},
                   "010c0d110f3305\r",
                   "00E\r0: 41 0C " + kRpm +
                       " 0D 10\r1: 11 22 0F 3D 33 65 05\r"
                       "2: 82 00 00 00 00 00 00\r\r>"},
        AnswerCase{
            "headers_single", {}, {"ath1\r"}, "010c0d\r", "7E8 06 41 0C " + kRpm + " 0D 10\r\r>"},
        AnswerCase{"headers_multi",
                   {},
                   {"ath1\r"},
                   "010c0d11\r",
                   "7E8 10 08 41 0C " + kRpm + " 0D 10\r7E8 21 11 22 00 00 00 00 00\r\r>"},
        AnswerCase{"headers_dlc",
                   {},
                   {"ath1\r", "atd1\r"},
                   "010c0d11\r",
                   "7E8 8 10 08 41 0C " + kRpm + " 0D 10\r7E8 8 21 11 22 00 00 00 00 00\r\r>"},
        AnswerCase{"formatting_off",
                   {},
                   {"atcaf0\r"},
                   "04010c0d11\r",
                   "10 08 41 0C " + kRpm + " 0D 10\r21 11 22 00 00 00 00 00\r\r>"},
        AnswerCase{"spaces_off",
                   {},
                   {"ats0\r"},
                   "010c0d11\r",
                   "008\r0:410C[0-9A-F]{4}0D10\r1:11220000000000\r\r>"},
        AnswerCase{"linefeeds",
                   {},
                   {"atl1\r"},
                   "010c0d11\r",
                   "008\r\n0: 41 0C " + kRpm + " 0D 10\r\n1: 11 22 00 00 00 00 00\r\n\r\n>"},
        AnswerCase{"clone_trailing_space",
                   {.variant = Elm327Config::Variant::kClone},
                   {},
                   "010c0d11\r",
                   "008\r0: 41 0C " + kRpm + " 0D 10 \r1: 11 22 00 00 00 00 00 \r\r>"},
        // The response count counts frames: one frame, and the prompt at once.
        AnswerCase{
            "count_one_frame", {}, {}, "010c0d111\r", "008\r0: 41 0C " + kRpm + " 0D 10\r\r>"},
        AnswerCase{"count_two_frames",
                   {},
                   {},
                   "010c0d112\r",
                   "008\r0: 41 0C " + kRpm + " 0D 10\r1: 11 22 00 00 00 00 00\r\r>"},
        // The second ECU answers the engine speed only, 3 ms after the engine.
        AnswerCase{
            "two_ecus",
            {.ecuCount = 2},
            {},
            "010c0d11\r",
            "008\r0: 41 0C " + kRpm + " 0D 10\r1: 11 22 00 00 00 00 00\r41 0C " + kRpm + "\r\r>"},
        AnswerCase{"reversed",
                   {.car = Car(CarConfig::MultiPid::kReversed)},
                   {},
                   "010c0d\r",
                   "41 0D 10 0C " + kRpm + "\r\r>"},
        AnswerCase{"reversed_multi",
                   {.car = Car(CarConfig::MultiPid::kReversed)},
                   {},
                   "010c0d11\r",
                   "008\r0: 41 11 22 0D 10 0C\r1: " + kRpm + " 00 00 00 00 00\r\r>"},
        AnswerCase{"refused",
                   {.car = Car(CarConfig::MultiPid::kRefused)},
                   {},
                   "010c0d\r",
                   "7F 01 12\r\r>"},
        AnswerCase{"refused_headers",
                   {.car = Car(CarConfig::MultiPid::kRefused)},
                   {"ath1\r"},
                   "010c0d\r",
                   "7E8 03 7F 01 12\r\r>"},
        AnswerCase{"refused_takes_one",
                   {.car = Car(CarConfig::MultiPid::kRefused)},
                   {},
                   "010d\r",
                   "41 0D 10\r\r>"},
        AnswerCase{"lacking_no_data", {.car = Lacking("0d,33")}, {}, "010d\r", "NO DATA\r\r>"},
        AnswerCase{"lacking_left_out",
                   {.car = Lacking("0d,33")},
                   {},
                   "010c0d0f\r",
                   "41 0C " + kRpm + " 0F 3D\r\r>"},
        AnswerCase{
            "lacking_bitmap_00", {.car = Lacking("0d,33")}, {}, "0100\r", "41 00 08 12 80 11\r\r>"},
        AnswerCase{
            "lacking_bitmap_20", {.car = Lacking("0d,33")}, {}, "0120\r", "41 20 00 00 00 01\r\r>"},
        AnswerCase{"lacking_all_asked", {.car = Lacking("0d,33")}, {}, "010d33\r", "NO DATA\r\r>"},
        // On the K-line one PID a request: the first.
        AnswerCase{"iso_first_pid",
                   {.bus = Elm327Config::Bus::kIso9141},
                   {},
                   "010c0d\r",
                   "41 0C " + kRpm + "\r\r>"},
        AnswerCase{"iso_bitmap_00",
                   {.bus = Elm327Config::Bus::kIso9141},
                   {},
                   "0100\r",
                   "41 00 08 1A 80 11\r\r>"},
        AnswerCase{"lying_bitmap", LyingCar(), {}, "0100\r", "41 00 08 1A 80 11\r\r>"},
        AnswerCase{"lying_speed", LyingCar(), {}, "010d\r", "NO DATA\r\r>"},
        AnswerCase{"lying_several", LyingCar(), {}, "010c05\r", "NO DATA\r\r>"},
        AnswerCase{"lying_engine_speed", LyingCar(), {}, "010c\r", "41 0C " + kRpm + "\r\r>"},
        // Headers off, one line per ECU, the gearbox's first.
        AnswerCase{
            "split_bitmaps", SplitCar(), {}, "0100\r", "41 00 00 08 00 00\r41 00 08 12 80 11\r\r>"},
        AnswerCase{"split_cut_by_the_count", SplitCar(), {}, "010c0d1\r", "41 0D 10\r\r>"},
        AnswerCase{"split_both", SplitCar(), {}, "010c0d\r", "41 0D 10\r41 0C " + kRpm + "\r\r>"},
        AnswerCase{
            "split_engine_alone", SplitCar(), {}, "010c111\r", "41 0C " + kRpm + " 11 22\r\r>"},
        AnswerCase{"iso_refused_car_first_pid",
                   {.bus = Elm327Config::Bus::kIso9141, .car = Car(CarConfig::MultiPid::kRefused)},
                   {},
                   "010d11\r",
                   "41 0D 10\r\r>"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The truth keeps each channel an answer carried, as it encoded it; a frame
// cut off by the response count carries none.
struct TruthCase {
  const char* name;
  Elm327Config config;
  const char* request;
  // Presence only, because the idle ripple keeps the value itself from being fixed.
  bool rpm;
  // A channel left out here must be absent from the record too, so logging a value that was not
  // sent fails the case.
  SentChannels channels;
  const char* note;
};

class Elm327ChannelTruth : public testing::TestWithParam<TruthCase> {};

TEST_P(Elm327ChannelTruth, RecordsWhatTheAnswerCarried) {
  Elm327Driver sim(GetParam().config);
  sim.Connect();
  sim.Exchange(GetParam().request);
  const TruthExchange& e = sim.model.Truth().Exchanges().back();
  EXPECT_EQ(e.rpm.has_value(), GetParam().rpm);
  EXPECT_EQ(e.channels, GetParam().channels);
  EXPECT_EQ(e.note, GetParam().note);
}

// 34 of 255 steps, about 13.3 %. The records are compared with it exactly, so it must stay an
// expression that gives the same double as the log's; a rounded 13.3 would fail.
constexpr double kClosedThrottlePct = 0x22 * 100.0 / 255.0;

// In cut_off_frame the count of 1 ends the answer after frame 0, which holds 0C and 0D: engine
// speed and 16 km/h are kept, the throttle in frame 1 is not. In split_speed_only the one line
// counted is the gearbox's, so no engine speed is recorded.
INSTANTIATE_TEST_SUITE_P(
    Elm327Channel, Elm327ChannelTruth,
    testing::Values(
        TruthCase{"speed_throttle",
                  {},
                  "010c0d11\r",
                  true,
                  {.speedKmh = 16, .throttlePct = kClosedThrottlePct},
                  ""},
        TruthCase{
            "air", {}, "01050f33\r", false, {.intakeAirC = 21, .baroKpa = 101, .coolantC = 90}, ""},
        TruthCase{"settable_air",
                  {.car = {.intakeAirC = -5, .baroKpa = 97}},
                  "010f33\r",
                  false,
                  {.intakeAirC = -5, .baroKpa = 97},
                  ""},
        TruthCase{"cut_off_frame", {}, "010c0d111\r", true, {.speedKmh = 16}, ""},
        TruthCase{"reversed_multi",
                  {.car = Car(CarConfig::MultiPid::kReversed)},
                  "010c0d11\r",
                  true,
                  {.speedKmh = 16, .throttlePct = kClosedThrottlePct},
                  ""},
        TruthCase{"refused",
                  {.car = Car(CarConfig::MultiPid::kRefused)},
                  "010c0d\r",
                  false,
                  {},
                  "refused"},
        TruthCase{"lacking", {.car = Lacking("0d")}, "010c0d\r", true, {}, ""},
        TruthCase{"bitmaps", {}, "0100\r", false, {}, ""},
        TruthCase{"lying_no_data", LyingCar(), "010c0d\r", false, {}, "no-data"},
        TruthCase{"split_speed_only", SplitCar(), "010c0d1\r", false, {.speedKmh = 16}, ""}),
    [](const testing::TestParamInfo<TruthCase>& info) { return std::string(info.param.name); });

// Over a whole cycle, polled as a program would: the speed follows the
// engine speed in one gear, the throttle is wide open while the engine
// speed climbs and closed while it falls back. Wide open reads what the car
// was given (many cars never read 100 %), in the PID's 255 steps.
class Elm327ChannelPull : public testing::TestWithParam<int> {};

// Polls first and checks afterwards from the log. Engine speed, vehicle speed and throttle of one
// poll come from one answer, so they can be compared without allowing for time between them.
TEST_P(Elm327ChannelPull, SpeedAndThrottleFollowThePull) {
  Elm327Config config;
  config.car.fullThrottlePct = GetParam();
  // Rounds to the byte the PID can carry and back, for the exact comparison below. For 85, 216.75
  // is sent as 217 and reads 85.098 %; for 100, 255 reads 100 %.
  const double wideOpen = std::round(GetParam() * 2.55) * 100.0 / 255.0;
  Elm327Driver sim(config);
  sim.Connect();
  const std::int64_t endUs = sim.nowUs + CarModel().CycleUs() + 1'000'000;
  while (sim.nowUs < endUs) sim.Exchange("010c0d112\r");
  std::vector<TruthExchange> polls;
  for (const TruthExchange& e : sim.model.Truth().Exchanges()) {
    // Keeps just the polls, so that nothing logged while connecting is compared. The log holds the
    // command without its carriage return; the last 2 is the count that lets both frames through.
    if (e.command == "010c0d112") polls.push_back(e);
  }
  ASSERT_GT(polls.size(), 200u);
  const CarModel car;
  // One gear means one ratio, so the value at time 0 serves for the whole cycle. The reference car
  // is built with defaults, which fits as long as the full throttle setting changes neither the
  // ratio nor the cycle.
  const double kmhPerRpm = car.SpeedKmhAt(0) / car.RpmAt(0);
  int open = 0;
  int closedFalling = 0;
  for (std::size_t i = 1; i < polls.size(); ++i) {
    const TruthExchange& e = polls[i];
    ASSERT_TRUE(e.rpm && e.channels.speedKmh && e.channels.throttlePct) << i;
    EXPECT_NEAR(*e.channels.speedKmh, *e.rpm * kmhPerRpm, 0.51) << i;  // whole km/h
    const double throttle = *e.channels.throttlePct;
    // Two neighbouring polls with the same throttle lie on the same stretch of the cycle. Where
    // the throttle changes, the engine speed turns between them, so neither a rise nor a fall can
    // be demanded.
    const bool sameAsBefore = throttle == *polls[i - 1].channels.throttlePct;
    if (throttle == wideOpen) {
      ++open;
      if (sameAsBefore) {
        EXPECT_GT(*e.rpm, *polls[i - 1].rpm) << i;
      }
    } else {
      EXPECT_NEAR(throttle, kClosedThrottlePct, 1e-9) << i;
      // Close to idle the ripple moves the engine speed both ways, so a fall is demanded only from
      // 100 rpm above it.
      if (*e.rpm < CarModel::kIdleRpm + 100) continue;
      ++closedFalling;
      if (sameAsBefore) {
        EXPECT_LT(*e.rpm, *polls[i - 1].rpm) << i;
      }
    }
  }
  // Without these counts the test could pass although one of the branches was hardly entered.
  EXPECT_GT(open, 50);
  EXPECT_GT(closedFalling, 50);
}

INSTANTIATE_TEST_SUITE_P(WideOpenReads, Elm327ChannelPull, testing::Values(100, 85));

}  // namespace

// The split car's gearbox follows the pull its engine makes: asked alone
// beside the engine's speed requests, as a program asks it, its vehicle
// speed is the engine speed's in the gear, not its value at the start.
TEST(Elm327ChannelSplit, GearboxSpeedFollowsTheEnginesPull) {
  Elm327Driver sim(SplitCar());
  sim.Connect();
  const std::int64_t endUs = sim.nowUs + CarModel().CycleUs();
  // Nine engine speed requests, then one for the vehicle speed. The count of 1 ends each exchange
  // at the first line.
  for (int i = 0; sim.nowUs < endUs; ++i) sim.Exchange(i % 10 == 9 ? "010d1\r" : "010c1\r");
  const CarModel car;
  const double kmhPerRpm = car.SpeedKmhAt(0) / car.RpmAt(0);
  std::optional<double> lastRpm;
  // The first speed replaces both starting values. With no speeds at all the difference stays far
  // below zero and the last check fails.
  double lowest = 1e9;
  double highest = 0.0;
  int speeds = 0;
  for (const TruthExchange& e : sim.model.Truth().Exchanges()) {
    // The log is in the order of the exchanges, so this holds the reading just before the vehicle
    // speed it is compared with.
    if (e.command == "010c1" && e.rpm) lastRpm = e.rpm;
    if (e.command != "010d1" || !lastRpm) continue;
    ASSERT_TRUE(e.channels.speedKmh);
    EXPECT_NEAR(*e.channels.speedKmh, *lastRpm * kmhPerRpm, 3.0);  // whole km/h, an exchange on
    lowest = std::min(lowest, *e.channels.speedKmh);
    highest = std::max(highest, *e.channels.speedKmh);
    ++speeds;
  }
  EXPECT_GT(speeds, 20);
  // A gearbox stuck at its starting speed would show a spread of 0.
  EXPECT_GT(highest - lowest, 50.0);
}
