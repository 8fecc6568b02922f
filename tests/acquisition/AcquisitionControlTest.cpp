#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "AcquisitionFixture.h"

namespace {

enum class Situation { Ready, Polling, Recording, Stopped };
enum class Click { Observe, Start, Stop };

struct Expect {
  int linkState;
  bool observing;
  bool capturing;
  std::string sent;
  std::vector<std::string> lines;
  bool charted;
  bool recording;
};

struct Row {
  Situation situation;
  Click click;
  Expect expect;
};

void Enter(AcquisitionFixture& f, Situation s) {
  if (s == Situation::Polling) f.acquisition.Observe();
  if (s == Situation::Recording) {
    f.acquisition.StartCapture();
    f.clock.Advance(1.0);  // a click of its own, not a double click's second half
  }
  if (s == Situation::Stopped) {
    f.acquisition.StartCapture();  // its request still on its way
    f.acquisition.StopCapture();
  }
  f.store.sampleCount = 5;
  f.sender.sent.clear();
  f.log.lines.clear();
  f.chartsDrawn = 0;
}

class AcquisitionButtons : public testing::TestWithParam<Row> {};

const std::string kSpeed = "41 0C 1A F8\r\r>";
const std::string kObserve = "Lancement de l'observation du régime moteur.";
const std::string kStart = "Démarrage de la capture du régime moteur.";
const std::string kStop = "Arrêt de l'observation/capture du régime moteur.";
// The five samples of a capture the fixture leaves, all at time zero.
const std::string kSummary =
    "Capture : 5 échantillons en 0.0 s, plus grand écart 0.000 s, 0 réponse rejetée.";

TEST_P(AcquisitionButtons, ActAsTheSituationAllows) {
  const Row& row = GetParam();
  AcquisitionFixture f;
  Enter(f, row.situation);
  f.frame.frameVisible = true;
  switch (row.click) {
    case Click::Observe: f.acquisition.Observe(); break;
    case Click::Start: f.acquisition.StartCapture(); break;
    case Click::Stop: f.acquisition.StopCapture(); break;
  }
  const Expect& e = row.expect;
  EXPECT_EQ(f.LinkState(), e.linkState);
  EXPECT_EQ(f.acquisition.observing(), e.observing);
  EXPECT_EQ(f.acquisition.capturing(), e.capturing);
  EXPECT_EQ(f.sender.sent, e.sent);
  EXPECT_EQ(f.log.lines, e.lines);
  EXPECT_EQ(f.chartsDrawn, e.charted ? 1 : 0);
  EXPECT_EQ(f.view.recording, e.recording);
  if (row.click == Click::Start) {
    EXPECT_EQ(f.store.sampleCount, 0);
    EXPECT_FALSE(f.frame.frameVisible);
  }
  if (row.click == Click::Stop) {
    EXPECT_TRUE(f.view.selectionAllowed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, AcquisitionButtons,
    testing::Values(
        Row{Situation::Ready, Click::Observe, {8, true, false, "\r", {kObserve}, false, false}},
        Row{Situation::Ready, Click::Start, {8, true, true, "\r", {kStart, kObserve}, false, true}},
        Row{Situation::Ready, Click::Stop, {7, false, false, "", {kStop}, true, false}},
        Row{Situation::Polling, Click::Observe, {8, true, false, "", {}, false, false}},
        Row{Situation::Polling, Click::Start, {8, true, true, "", {kStart}, false, true}},
        // The loop's request in flight keeps the link observing until it is answered.
        Row{Situation::Polling, Click::Stop, {8, false, false, "", {kStop}, true, false}},
        Row{Situation::Recording, Click::Observe, {8, true, true, "", {}, false, true}},
        Row{Situation::Recording, Click::Start, {8, true, true, "", {kStart}, false, true}},
        Row{Situation::Recording,
            Click::Stop,
            {8, false, false, "", {kStop, kSummary}, true, false}},
        // Stopped with the last answer still on its way: the link is not ready yet.
        Row{Situation::Stopped, Click::Observe, {8, false, false, "", {}, false, false}},
        Row{Situation::Stopped, Click::Start, {8, false, true, "", {kStart}, false, true}},
        Row{Situation::Stopped, Click::Stop, {8, false, false, "", {kStop}, true, false}}));

TEST(AcquisitionControlTest, StopThenObserveAgainOnceTheLastAnswerIsBack) {
  AcquisitionFixture f;
  f.acquisition.StartCapture();
  f.acquisition.StopCapture();
  EXPECT_EQ(f.LinkState(), stObserving);
  f.Answer(kSpeed);
  EXPECT_EQ(f.LinkState(), stReady);
  f.sender.sent.clear();
  f.acquisition.StartCapture();
  EXPECT_EQ(f.sender.sent, "\r");
  EXPECT_TRUE(f.acquisition.observing());
  EXPECT_TRUE(f.acquisition.capturing());
}

TEST(AcquisitionControlTest, StartClickedBeforeTheLastAnswerIsBackStartsWhenItIs) {
  AcquisitionFixture f;
  f.acquisition.StartCapture();
  f.acquisition.StopCapture();
  f.acquisition.StartCapture();
  f.sender.sent.clear();
  f.Answer(kSpeed);
  EXPECT_EQ(f.LinkState(), stObserving);
  EXPECT_EQ(f.sender.sent, "\r");
  EXPECT_TRUE(f.acquisition.capturing());
}

// A double click on "Démarrer" starts one capture; a click later starts another.
TEST(AcquisitionControlTest, DoubleClickOnStartStartsOneCapture) {
  AcquisitionFixture f;
  ASSERT_TRUE(f.acquisition.StartCapture());
  f.clock.Advance(0.3);
  f.TakeSpeed("410C1AF8");
  f.clock.Advance(0.19);
  EXPECT_FALSE(f.acquisition.StartCapture());
  EXPECT_EQ(f.store.sampleCount, 1);
  EXPECT_EQ(std::count(f.log.lines.begin(), f.log.lines.end(), kStart), 1);
  f.clock.Advance(0.02);
  EXPECT_TRUE(f.acquisition.StartCapture());
  EXPECT_EQ(f.store.sampleCount, 0);
  EXPECT_EQ(std::count(f.log.lines.begin(), f.log.lines.end(), kStart), 2);
}

TEST(AcquisitionControlTest, CaptureStartIsTakenBeforeTheFirstRequest) {
  AcquisitionFixture f;
  f.clock.Advance(5.0);
  f.acquisition.StartCapture();
  EXPECT_EQ(f.acquisition.captureStart(), f.clock.now);
  EXPECT_EQ(f.acquisition.captureStartSteadyUs(), f.clock.steadyUs);
}

TEST(AcquisitionControlTest, ObserveOutsideReadyDoesNothing) {
  const std::vector<std::pair<int, std::function<void(AcquisitionFixture&)>>> places = {
      {stIdle, [](AcquisitionFixture& f) { f.loop.LinkClosed(); }},
      {stSpeedCheckSent,
       [](AcquisitionFixture& f) {
         f.loop.Connecting();
         f.dialogue.SetLinkState(stSpeedCheckSent);
       }},
      {stObserving, [](AcquisitionFixture& f) { f.loop.Start(); }},
      {stManualCommand, [](AcquisitionFixture& f) { f.loop.SendManualCommand("atrv"); }},
  };
  for (const auto& [state, enter] : places) {
    AcquisitionFixture f;
    enter(f);
    f.log.lines.clear();
    f.sender.sent.clear();
    f.acquisition.Observe();
    EXPECT_EQ(f.LinkState(), state);
    EXPECT_TRUE(f.log.lines.empty());
    EXPECT_EQ(f.sender.sent, "");
  }
}

}  // namespace
