// The polling loop alone, over an ELM323 dialogue and a fake line: each
// (answer, situation) gives what the loop wrote, the outcome it returned and
// the phase it left the link in, and the loop acts on nothing above it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "AcquisitionFixture.h"

namespace {

const std::string kSpeed = "41 0C 1A F8\r\r>";
constexpr LinkPhase kConnecting = LinkPhase::kConnecting;
constexpr LinkPhase kReady = LinkPhase::kReady;
constexpr LinkPhase kObserving = LinkPhase::kObserving;

enum class Situation {
  kObserving,     // a poll in flight
  kCapturing,     // a poll in flight, samples stored
  kLastSample,    // a poll in flight, one sample short of a full store
  kStopped,       // stopped, the last poll still in flight
  kStartedAgain,  // stopped, then "Démarrer" before the last poll's answer
  kManual,        // a manual command in flight
  kSpeedCheck,    // the set-up's engine-speed check in flight
  kFastBusInit,   // the set-up's second bus initialisation in flight
};

struct Expected {
  std::string written;  // on the line, as the outcome names the last of it
  bool stored = false;
  bool storeFull = false;
  bool ready = false;
  bool readyAgain = false;
  bool setupFailed = false;
};

struct Row {
  const char* name;
  Situation situation;
  std::string answer;
  LinkPhase phase;  // after the answer
  Expected expected;
};

std::ostream& operator<<(std::ostream& os, const Row& row) {
  return os << row.name;
}

void Enter(AcquisitionFixture& f, Situation s) {
  switch (s) {
    case Situation::kObserving: f.acquisition.Observe(); break;
    case Situation::kCapturing: f.acquisition.StartCapture(); break;
    case Situation::kLastSample:
      f.acquisition.StartCapture();
      f.store.sampleCount = SampleStore::kCapacity - 1;
      break;
    case Situation::kStopped:
      f.acquisition.Observe();
      f.acquisition.StopCapture();
      break;
    case Situation::kStartedAgain:
      f.acquisition.StartCapture();
      f.acquisition.StopCapture();
      f.acquisition.StartCapture();
      break;
    case Situation::kManual: f.loop.SendManualCommand("atrv"); break;
    case Situation::kSpeedCheck:
      f.loop.Connecting();
      f.dialogue.SetLinkState(stSpeedCheckSent);
      f.requests.Send("010c\r");
      break;
    case Situation::kFastBusInit:
      f.loop.Connecting();
      f.dialogue.SetLinkState(stFastBusInitSent);
      f.requests.Send("011c\r");
      break;
  }
}

class PollingLoopTable : public testing::TestWithParam<Row> {};

TEST_P(PollingLoopTable, AnswerAndSituationGiveWhatIsWrittenAndWhatHappened) {
  const Row& row = GetParam();
  AcquisitionFixture f;
  Enter(f, row.situation);
  f.sender.sent.clear();
  const int drawn = f.chartsDrawn;
  const LoopOutcome outcome = f.loop.HandleAnswer(row.answer);
  EXPECT_EQ(f.loop.phase(), row.phase);
  EXPECT_EQ(f.sender.sent, row.expected.written);
  EXPECT_EQ(outcome.written, row.expected.written);
  EXPECT_EQ(outcome.stored, row.expected.stored);
  EXPECT_EQ(outcome.storeFull, row.expected.storeFull);
  EXPECT_EQ(outcome.ready, row.expected.ready);
  EXPECT_EQ(outcome.readyAgain, row.expected.readyAgain);
  EXPECT_EQ(outcome.setupFailed, row.expected.setupFailed);
  EXPECT_FALSE(outcome.linkLost);
  // Nothing above the loop was acted on: no stop, no box, no phase shown.
  EXPECT_EQ(f.chartsDrawn, drawn);
  EXPECT_TRUE(f.view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PollingLoopTable,
    testing::Values(
        Row{"SpeedWhileObservingRepeats", Situation::kObserving, kSpeed, kObserving, {"\r"}},
        // Another PID: the full request again, in place of the repeat.
        Row{"WrongPidAsksTheFullRequest",
            Situation::kObserving,
            "41 1C 06\r\r>",
            kObserving,
            {"010c\r"}},
        Row{"WrongPidWhileCapturingStoresNothing",
            Situation::kCapturing,
            "41 1C 06\r\r>",
            kObserving,
            {"010c\r"}},
        Row{"SpeedWhileCapturingIsStoredAndRepeats",
            Situation::kCapturing,
            kSpeed,
            kObserving,
            {"\r", true}},
        // The repeat goes once the core has stopped the capture.
        Row{"LastSampleFillsTheStoreAndWritesNothing",
            Situation::kLastSample,
            kSpeed,
            kObserving,
            {"", false, true}},
        Row{"LastAnswerAfterAStopIsReadyAgain",
            Situation::kStopped,
            kSpeed,
            kReady,
            {"", false, false, false, true}},
        // The core observes again: the loop does not restart itself.
        Row{"LastAnswerBeforeACaptureIsReadyAgainOnly",
            Situation::kStartedAgain,
            kSpeed,
            kReady,
            {"", false, false, false, true}},
        Row{"ManualCommandAnsweredIsReadyAndWritesNothing",
            Situation::kManual,
            "12.4V\r\r>",
            kReady,
            {""}},
        Row{"SpeedCheckProvesTheLink",
            Situation::kSpeedCheck,
            kSpeed,
            kReady,
            {"", false, false, true}},
        // The phase stays: the core ends the session.
        Row{"SecondBusErrorFailsTheSetUp",
            Situation::kFastBusInit,
            "BUS INIT: ...ERROR\r\r>",
            kConnecting,
            {"", false, false, false, false, true}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
