// The operations wired together: the polling loop across answers, the
// hidden test controls, and what crosses from one operation to another.

#include "core/Obd2Vantrel.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "common/LinkState.h"

namespace {

const std::string kSpeed = "41 0C 1A F8\r\r>";

// The logic over fakes.
struct LogicFixture {
  FakeSerialPort port;
  FakeSessionLog log;
  FakeWindowControls controls;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  FakeClock clock;
  Obd2Vantrel logic{Obd2VantrelEnvironment{port, log, controls, frame, canvas, clock, ',', {}}};

  // Connected with the link proved, as the hidden "accessmax" leaves it.
  void ProveLink() {
    logic.btConnClick();
    logic.Button5Click();
    port.written.clear();
  }
};

class Obd2VantrelTest : public testing::Test, public LogicFixture {
 protected:
  void Answer(const std::string& bytes) { port.Receive(bytes); }
  size_t Count(const std::string& line) const {
    return static_cast<size_t>(std::count(log.lines.begin(), log.lines.end(), line));
  }
};

TEST_F(Obd2VantrelTest, Button10HandsSimulatedSpeedAnswersOver) {
  logic.Button5Click();
  logic.btObsClick();
  logic.Button10Click();
  EXPECT_EQ(controls.TextOf(Text::Edit1), "410C0C80");
  logic.Button10Click();
  EXPECT_EQ(controls.TextOf(Text::Edit1), "410C0E10");
  EXPECT_EQ(logic.simRaw(), 1000);
  EXPECT_EQ(controls.TextOf(Text::lbRpm), "900 RPM");
  EXPECT_EQ(log.lines[1], "410c0c80 : ANSW 8");
}

TEST_F(Obd2VantrelTest, Button6HandsItsTextOverUnchanged) {
  logic.Button6Click("Edit1");
  EXPECT_EQ(log.lines[0], "edit1 : UNDEF 0");
}

TEST_F(Obd2VantrelTest, PollingCarriesOnAnswerAfterAnswer) {
  ProveLink();
  logic.btDemAcqClick();
  for (int i = 0; i < 5; ++i) {
    clock.Advance(0.2);
    Answer(kSpeed);
  }
  EXPECT_EQ(port.written, std::string(6, '\r'));
  EXPECT_EQ(logic.store().sampleCount, 5);
  EXPECT_EQ(logic.counters().speedAnswers, 5);
}

TEST_F(Obd2VantrelTest, StopDropsTheAnswerInFlightThenObserveWorksAgain) {
  ProveLink();
  logic.btDemAcqClick();
  Answer(kSpeed);
  logic.btStopAcqClick();
  EXPECT_EQ(logic.linkState(), stObserving);  // the last request is still out
  logic.btObsClick();
  EXPECT_EQ(port.written, "\r\r");  // nothing sent while it is
  const size_t lines = log.lines.size();
  Answer(kSpeed);
  EXPECT_EQ(log.lines.size(), lines + 1);  // the trace line only
  EXPECT_EQ(logic.linkState(), stReady);
  EXPECT_EQ(logic.store().sampleCount, 1);
  logic.btObsClick();
  EXPECT_EQ(port.written, "\r\r\r");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r\r\r\r");
}

TEST_F(Obd2VantrelTest, StopWithNothingInFlightIsReadyAtOnce) {
  ProveLink();
  logic.btStopAcqClick();
  EXPECT_EQ(logic.linkState(), stReady);
  EXPECT_EQ(canvas.clears, 1);  // the chart of the empty store
}

TEST_F(Obd2VantrelTest, CorrectionRestartsThePolling) {
  ProveLink();
  logic.btObsClick();
  Answer("41 1C 06\r\r>");
  EXPECT_EQ(port.written, "\r010c\r");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r010c\r\r");
  EXPECT_EQ(Count("Arrivée de données innatendues, correction."), 1u);
}

TEST_F(Obd2VantrelTest, CorruptedSpeedFieldDoesNotEndTheRun) {
  ProveLink();
  logic.btDemAcqClick();
  Answer("41 0C NO DA\r\r>");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r\r\r");
  EXPECT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(logic.session().rxBuffer(), "");
}

TEST_F(Obd2VantrelTest, AnAnswerOutsideTheLoopDoesNotEndIt) {
  for (const char* noise :
       {"4\xF0 0C 1A F8\r\r>", "NO DATA\r\r>", "?\r\r>", "41 0c 1a f8\r\r>",
        "BUS INIT: ...ERROR\r\r>"}) {
    LogicFixture f;
    f.ProveLink();
    f.logic.btDemAcqClick();
    f.port.written.clear();
    f.port.Receive(noise);
    EXPECT_EQ(f.port.written, "010c\r") << noise;
    f.port.Receive(kSpeed);
    EXPECT_EQ(f.port.written, "010c\r\r") << noise;
    EXPECT_EQ(f.logic.store().sampleCount, 1) << noise;
  }
}

TEST_F(Obd2VantrelTest, AfterAStopTheLastAnswerIsDroppedWhateverItIs) {
  ProveLink();
  logic.btObsClick();
  logic.btStopAcqClick();
  Answer("NO DATA\r\r>");
  EXPECT_EQ(port.written, "\r");
  EXPECT_EQ(logic.linkState(), stReady);
}

TEST_F(Obd2VantrelTest, FullStoreStopsWarnsAndDropsTheLastAnswerSilently) {
  ProveLink();
  logic.btDemAcqClick();
  for (int i = 0; i < SampleStore::kCapacity; ++i) {
    clock.Advance(0.004);
    Answer(kSpeed);
  }
  EXPECT_EQ(logic.store().sampleCount, 8000);
  EXPECT_EQ(controls.messages, (std::vector<std::string>{"Tampon d'acquisition plein !!"}));
  EXPECT_EQ(canvas.clears, 1);
  EXPECT_EQ(port.written.size(), 8001u);
  const size_t lines = log.lines.size();
  Answer(kSpeed);  // the answer to the request sent after the box
  EXPECT_EQ(log.lines.size(), lines + 1);
  EXPECT_EQ(port.written.size(), 8001u);
  EXPECT_EQ(logic.linkState(), stReady);
  EXPECT_FLOAT_EQ(logic.store().samples[7999].Time, 32.0f);
}

TEST_F(Obd2VantrelTest, ManualCommandDuringPollingTakesTheAnswerInFlight) {
  ProveLink();
  logic.btObsClick();
  logic.btMCmdClick("010c");
  Answer(kSpeed);
  EXPECT_EQ(logic.linkState(), stReady);
  EXPECT_EQ(port.written, "\r010c\r");
  EXPECT_TRUE(logic.acquisition().observing());
  // Observing is still on: "Observer" restarts the loop on the repeated request.
  logic.btObsClick();
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r010c\r\r\r");
}

}  // namespace
