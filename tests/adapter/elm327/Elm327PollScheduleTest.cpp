// The schedule's one decision, what to ask next given what answered, as a
// table: a car answers each request the schedule asks, then the next
// request and the channels still asked are checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "adapter/elm327/Elm327PollSchedule.h"

namespace {

using Pids = std::vector<std::uint8_t>;
using Car = std::function<Elm327PollReply(const std::string& request)>;

Pids PidsOf(const std::string& request) {
  Pids pids;
  for (std::size_t i = 2; i + 1 < request.size(); i += 2) {
    pids.push_back(static_cast<std::uint8_t>(std::stoi(request.substr(i, 2), nullptr, 16)));
  }
  return pids;
}

bool Asks(const std::string& request, std::uint8_t pid) {
  const Pids pids = PidsOf(request);
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// Every PID asked that the car gives comes back.
Car Giving(Pids given) {
  return [given](const std::string& request) {
    Elm327PollReply reply;
    for (std::uint8_t pid : PidsOf(request)) {
      if (pid == 0x0C) {
        reply.engineSpeed = true;
        reply.pids.push_back(pid);  // as the answer's line holds it
      } else if (std::find(given.begin(), given.end(), pid) != given.end()) {
        reply.pids.push_back(pid);
      }
    }
    return reply;
  };
}

// Several PIDs in one request: NO DATA; one at a time as the given car.
Car SilentToSeveral(Pids given) {
  return [car = Giving(std::move(given))](const std::string& request) {
    return PidsOf(request).size() > 1 ? Elm327PollReply{} : car(request);
  };
}

// Several PIDs in one request: "7F 01 12".
Car RefusingSeveral(Pids given) {
  return [car = Giving(std::move(given))](const std::string& request) {
    return PidsOf(request).size() > 1 ? Elm327PollReply{false, {}, true} : car(request);
  };
}

// Answers the first PID of a request only.
Car FirstOnly(Pids given) {
  return [car = Giving(std::move(given))](const std::string& request) {
    return car(request.substr(0, 4));
  };
}

// Vehicle speed from a second ECU that answers first: with engine speed
// asked too, the response count ends the request at its line.
Car GearboxFirst() {
  return [car = Giving({0x0D, 0x11})](const std::string& request) {
    if (Asks(request, 0x0D)) return Elm327PollReply{false, {0x0D}, false};
    return car(request);
  };
}

struct DecisionRow {
  const char* name;
  Elm327PollSchedule schedule;
  Car car;
  int answers;             // exchanges played, from the first request
  std::string next;        // the request after them
  Pids kept;               // the channels still asked
  int withoutEngineSpeed;  // requests that asked engine speed and did not get it
};

class Elm327ScheduleDecision : public testing::TestWithParam<DecisionRow> {};

TEST_P(Elm327ScheduleDecision, NextRequestAndChannelsKept) {
  DecisionRow row = GetParam();
  int lost = 0;
  for (long n = 0; n < row.answers; ++n) {
    const std::string request = row.schedule.Request(n);
    const Elm327PollReply reply = row.car(request);
    if (Asks(request, 0x0C) && !reply.engineSpeed) ++lost;
    row.schedule.Answered(n, reply);
  }
  EXPECT_EQ(row.schedule.Request(row.answers), row.next);
  Pids kept = row.schedule.Channels();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, row.kept);
  EXPECT_EQ(lost, row.withoutEngineSpeed);
}

const Pids kFast = {0x0D, 0x11};
const Pids kSlow = {0x0F, 0x33, 0x05};
const Pids kAll = {0x05, 0x0D, 0x0F, 0x11, 0x33};

INSTANTIATE_TEST_SUITE_P(
    Cars, Elm327ScheduleDecision,
    testing::Values(
        // A conformant car keeps everything, several PIDs to a request.
        DecisionRow{"Conformant", {kFast, kSlow, true}, Giving(kAll), 200, "010C11", kAll, 0},
        // NO DATA to several PIDs twice: one a request from the third on.
        DecisionRow{"SilentToSeveralTurnsAfterTwo",
                    {kFast, kSlow, true},
                    SilentToSeveral(kAll),
                    2,
                    "010C",
                    kAll,
                    2},
        DecisionRow{"SilentToSeveralThenAsksOneAtATime",
                    {kFast, kSlow, true},
                    SilentToSeveral(kAll),
                    4,
                    "010D",
                    kAll,
                    2},
        // The lying car: its bitmap announces what it never gives. Each
        // channel goes after three misses asked alone; engine speed stays.
        DecisionRow{"LyingCarDropsEveryChannel",
                    {kFast, kSlow, true},
                    SilentToSeveral({}),
                    200,
                    "010C",
                    {},
                    2},
        DecisionRow{"LyingCarKeepsWhatItGives",
                    {kFast, kSlow, true},
                    SilentToSeveral({0x05}),
                    200,
                    "010C",
                    {0x05},
                    2},
        // "7F 01 12" turns at once.
        DecisionRow{
            "RefusedTurnsAtOnce", {kFast, kSlow, true}, RefusingSeveral(kAll), 1, "010C", kAll, 1},
        // Only the first PID: engine speed comes, the others never; several
        // never worked, so one a request first, then nothing dropped.
        DecisionRow{"FirstOnlyTurnsToOneARequest",
                    {kFast, kSlow, true},
                    FirstOnly(kAll),
                    3,
                    "010C",
                    kAll,
                    0},
        DecisionRow{"FirstOnlyKeepsItsChannels",
                    {kFast, kSlow, true},
                    FirstOnly(kAll),
                    200,
                    "010C",
                    kAll,
                    0},
        // Several PIDs work, but one channel never comes: that one goes.
        DecisionRow{"OneSilentChannelGoesAlone",
                    {kFast, kSlow, true},
                    Giving({0x05, 0x0D, 0x0F, 0x33}),
                    3 * 16 + 60,
                    "010C0D",
                    {0x05, 0x0D, 0x0F, 0x33},
                    0},
        // Another ECU's channel, asked alone, never cuts engine speed.
        DecisionRow{"OtherEcuChannelAskedAlone",
                    {{0x11}, {}, true, {0x0D}},
                    GearboxFirst(),
                    Elm327PollSchedule::kAloneEvery - 1,
                    "010D",
                    {0x0D, 0x11},
                    0},
        DecisionRow{"OtherEcuChannelKept",
                    {{0x11}, {}, true, {0x0D}},
                    GearboxFirst(),
                    400,
                    "010C11",
                    {0x0D, 0x11},
                    0},
        // The same car with vehicle speed paired with engine speed: twice
        // cut, then one a request, and engine speed is never lost again.
        DecisionRow{
            "PairedOtherEcuChannelTurns", {kFast, {}, true}, GearboxFirst(), 400, "010C", kFast, 2},
        // Asked one at a time, a channel the car lacks goes after three.
        DecisionRow{
            "OneAtATimeDrops", {kFast, kSlow, false}, Giving({0x0D}), 200, "010C", {0x0D}, 0}),
    [](const testing::TestParamInfo<DecisionRow>& info) { return info.param.name; });

// What the change says, for the dialogue's log lines.
TEST(Elm327ScheduleDecision, ChangesAreSaidOnce) {
  Elm327PollSchedule s(kFast, kSlow, true);
  EXPECT_FALSE(s.Answered(0, {}).onePerRequest);
  const Elm327ScheduleChange turned = s.Answered(1, {});
  EXPECT_TRUE(turned.onePerRequest);
  EXPECT_FALSE(turned.refused);
  Pids dropped;  // one channel at a time, each once
  for (long n = 2; n < 100; ++n) {
    const Elm327ScheduleChange change = s.Answered(n, {s.Request(n) == "010C", {}, false});
    EXPECT_FALSE(change.onePerRequest);
    EXPECT_LE(change.dropped.size(), 1u);
    dropped.insert(dropped.end(), change.dropped.begin(), change.dropped.end());
  }
  std::sort(dropped.begin(), dropped.end());
  EXPECT_EQ(dropped, kAll);
  EXPECT_FALSE(s.AsksOthers());
}

}  // namespace
