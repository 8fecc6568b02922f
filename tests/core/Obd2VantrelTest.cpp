// The operations wired together: the polling loop across answers, the
// hidden test controls, and what crosses from one operation to another.

#include <gtest/gtest.h>

#include <functional>

#include "Elm327SetUp.h"
#include "LogicFixture.h"

namespace {

const std::string kSpeed = "41 0C 1A F8\r\r>";

class Obd2VantrelTest : public testing::Test, public LogicFixture {
 protected:
  void Answer(const std::string& bytes) { port.Receive(bytes); }
  size_t Count(const std::string& line) const {
    return static_cast<size_t>(std::count(log.lines.begin(), log.lines.end(), line));
  }
};

TEST_F(Obd2VantrelTest, HiddenControlsAnswersAreHandledAsTheInterfaceWould) {
  logic.ForceReady();
  logic.Observe();
  logic.HandleAnswer("410C0C80");
  logic.HandleAnswer("410C0E10");
  EXPECT_EQ(view.rpm, 900);
  EXPECT_EQ(log.lines[1], "410c0c80 : ANSW 8");
}

TEST_F(Obd2VantrelTest, Button6HandsItsTextOverUnchanged) {
  logic.HandleAnswer("Edit1");
  EXPECT_EQ(log.lines[0], "edit1 : UNDEF 0");
}

// The "Débit" gauge's scale: the line's byte rate, and for a network link,
// which has no line speed, that of the fastest serial line.
TEST_F(Obd2VantrelTest, ThroughputScaleFitsTheLink) {
  for (const bool network : {false, true, false}) {
    port.lineSpeed = !network;
    logic.Connect();
    logic.Tick();
    EXPECT_EQ(view.throughputScale, network ? "14,4K" : "1,2K") << network;
    logic.Disconnect();
  }
}

TEST_F(Obd2VantrelTest, PollingCarriesOnAnswerAfterAnswer) {
  ProveLink();
  const std::int32_t setUpBytes = logic.counters().bytesSent;
  logic.StartCapture();
  for (int i = 0; i < 5; ++i) {
    clock.Advance(0.2);
    Answer(kSpeed);
  }
  // From the second answer on, the port's reflex writes each repeat; the
  // loop writes none of them again, and each is counted once.
  EXPECT_EQ(port.written, std::string(6, '\r'));
  EXPECT_EQ(logic.counters().bytesSent - setUpBytes, 6);
  EXPECT_EQ(logic.store().sampleCount, 5);
  EXPECT_EQ(logic.counters().speedAnswers, 5);
}

// What the loop decided meanwhile holds once the repeat the line wrote on
// its own is answered: a stop, a held command, any answer not of the shape.
TEST_F(Obd2VantrelTest, ARepeatTheLineWroteBeforeAStopIsStillAnswered) {
  ProveLink();
  logic.StartCapture();
  Answer(kSpeed);
  logic.StopCapture();
  logic.HandleAnswer(kSpeed, std::nullopt, "\r");  // repeated just before the stop
  EXPECT_EQ(logic.phase(), LinkPhase::kObserving);
  Answer(kSpeed);
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_EQ(port.written, "\r\r");
  EXPECT_EQ(logic.store().sampleCount, 1);  // the answers after a stop are dropped
}

TEST_F(Obd2VantrelTest, ASampleIsTimedWhenItsPromptWasReadNotWhenHandled) {
  ProveLink();
  logic.StartCapture();
  const std::int64_t startUs = clock.steadyUs;
  clock.Advance(2.0);
  logic.HandleAnswer(kSpeed, startUs + 1'234'000);
  logic.HandleAnswer(kSpeed);  // no time given: now
  ASSERT_EQ(logic.store().sampleCount, 2);
  EXPECT_FLOAT_EQ(logic.store().samples[0].Time, 1.234f);
  EXPECT_FLOAT_EQ(logic.store().samples[1].Time, 2.0f);
}

TEST_F(Obd2VantrelTest, StopDropsTheAnswerInFlightThenObserveWorksAgain) {
  ProveLink();
  logic.StartCapture();
  Answer(kSpeed);
  logic.StopCapture();
  EXPECT_EQ(logic.phase(), LinkPhase::kObserving);  // the last request is still out
  logic.Observe();
  EXPECT_EQ(port.written, "\r\r");  // nothing sent while it is
  const size_t lines = log.lines.size();
  Answer(kSpeed);
  EXPECT_EQ(log.lines.size(), lines + 1);  // the trace line only
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_EQ(logic.store().sampleCount, 1);
  logic.Observe();
  EXPECT_EQ(port.written, "\r\r\r");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r\r\r\r");
}

TEST_F(Obd2VantrelTest, StopWithNothingInFlightIsReadyAtOnce) {
  ProveLink();
  logic.StopCapture();
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_EQ(canvas.clears, 1);  // the chart of the empty store
}

TEST_F(Obd2VantrelTest, CorrectionRestartsThePolling) {
  ProveLink();
  logic.Observe();
  Answer("41 1C 06\r\r>");
  EXPECT_EQ(port.written, "\r010c\r");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r010c\r\r");
  EXPECT_EQ(Count("Arrivée de données innatendues, correction."), 1u);
}

TEST_F(Obd2VantrelTest, CorruptedSpeedFieldDoesNotEndTheRun) {
  ProveLink();
  logic.StartCapture();
  Answer("41 0C NO DA\r\r>");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r\r\r");
  EXPECT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(logic.session().rxBuffer(), "");
}

TEST_F(Obd2VantrelTest, AnAnswerOutsideTheLoopDoesNotEndIt) {
  for (const char* noise : {"4\xF0 0C 1A F8\r\r>", "NO DATA\r\r>", "?\r\r>", "41 0c 1a f8\r\r>",
                            "BUS INIT: ...ERROR\r\r>"}) {
    LogicFixture f;
    f.ProveLink();
    f.logic.StartCapture();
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
  logic.Observe();
  logic.StopCapture();
  Answer("NO DATA\r\r>");
  EXPECT_EQ(port.written, "\r");
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
}

TEST_F(Obd2VantrelTest, FullStoreStopsWarnsAndDropsTheLastAnswerSilently) {
  ProveLink();
  logic.StartCapture();
  for (int i = 0; i < SampleStore::kCapacity; ++i) {
    clock.Advance(0.004);
    Answer(kSpeed);
  }
  EXPECT_EQ(logic.store().sampleCount, 8000);
  EXPECT_EQ(view.messages, (std::vector<std::string>{"Tampon d'acquisition plein !!"}));
  const auto stop = std::find(log.lines.begin(), log.lines.end(),
                              "Arrêt de l'observation/capture du régime moteur.");
  ASSERT_NE(stop + 1, log.lines.end());
  EXPECT_EQ(*(stop + 1),
            "Capture : 8000 échantillons en 32,0 s (250,0 Hz), plus grand écart 0,004 s, 0 "
            "réponse rejetée.");
  EXPECT_EQ(canvas.clears, 1);
  EXPECT_EQ(port.written.size(), 8001u);
  const size_t lines = log.lines.size();
  Answer(kSpeed);  // the answer to the request sent after the box
  EXPECT_EQ(log.lines.size(), lines + 1);
  EXPECT_EQ(port.written.size(), 8001u);
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_FLOAT_EQ(logic.store().samples[7999].Time, 32.0f);
}

// The stop line is followed by what the capture holds, and what it lost.
TEST_F(Obd2VantrelTest, StopSummarisesTheCapture) {
  ProveLink();
  logic.StartCapture();
  for (const std::string& answer : {kSpeed, std::string("NO DATA\r\r>"), kSpeed, kSpeed}) {
    clock.Advance(0.1);
    Answer(answer);
  }
  logic.StopCapture();
  const auto stop = std::find(log.lines.begin(), log.lines.end(),
                              "Arrêt de l'observation/capture du régime moteur.");
  ASSERT_NE(stop + 1, log.lines.end());
  EXPECT_EQ(*(stop + 1),
            "Capture : 3 échantillons en 0,3 s (6,7 Hz), plus grand écart 0,200 s, 1 réponse "
            "rejetée.");
  Answer(kSpeed);  // the last request's answer, dropped
  const size_t lines = log.lines.size();
  logic.Observe();
  logic.StopCapture();  // observing alone records nothing to summarise
  EXPECT_EQ(log.lines.back(), "Arrêt de l'observation/capture du régime moteur.");
  EXPECT_EQ(log.lines.size(), lines + 2);
}

TEST_F(Obd2VantrelTest, ManualCommandDuringPollingTakesTheAnswerInFlight) {
  ProveLink();
  logic.Observe();
  logic.SendManualCommand("010c");
  Answer(kSpeed);
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_EQ(port.written, "\r010c\r");
  EXPECT_TRUE(logic.acquisition().observing());
  // Observing is still on: "Observer" restarts the loop on the repeated request.
  logic.Observe();
  Answer(kSpeed);
  EXPECT_EQ(port.written, "\r010c\r\r\r");
}

// An ELM327 clone found at 9600 baud and brought to a proved link.
class Elm327LogicTest : public Obd2VantrelTest {
 protected:
  void AnswerSetUp() { AnswerElm327SetUp(port); }
  void ProveElm327Link() {
    logic.Connect();
    Answer("atz\r\rELM327 v1.5\r\r>");
    AnswerSetUp();
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
    ASSERT_TRUE(logic.familyName() == "ELM327");
    port.written.clear();
  }
};

// An ELM327 abandons a request on any byte: the manual command waits for
// the prompt, takes the place of the next poll, and the polling resumes.
TEST_F(Elm327LogicTest, ManualCommandDuringPollingWaitsForThePrompt) {
  ProveElm327Link();
  logic.StartCapture();
  EXPECT_EQ(port.written, "010C1\r");
  logic.SendManualCommand("atrv");
  EXPECT_EQ(port.written, "010C1\r");
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(port.written, "010C1\ratrv\r");
  EXPECT_EQ(Count("Envoi de commande >atrv"), 1u);
  Answer("12.6V\r\r>");
  EXPECT_EQ(Count("Réponse à la commande manuelle :"), 1u);
  EXPECT_EQ(port.written, "010C1\ratrv\r010C1\r");
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 2);
}

TEST_F(Elm327LogicTest, ACommandHeldAfterTheLineRepeatedWaitsForThatRepeat) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  logic.SendManualCommand("atrv");
  Answer(kSpeed);  // disarmed: the loop sends the command
  EXPECT_EQ(port.written, "010C1\r\ratrv\r");
  Answer("12.6V\r\r>");
  Answer(kSpeed);
  port.written.clear();
  logic.SendManualCommand("atdp");
  logic.HandleAnswer(kSpeed, std::nullopt, "\r");  // repeated just before the click
  EXPECT_EQ(port.written, "");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "atdp\r");
  EXPECT_EQ(logic.phase(), LinkPhase::kManualCommand);
}

// A clone that answers "?" to the lone CR gets the full request once it has
// done so twice.
TEST_F(Elm327LogicTest, CloneThatRefusesTheRepeatGetsTheFullRequest) {
  ProveElm327Link();
  logic.StartCapture();
  for (int i = 0; i < 2; ++i) {
    Answer(kSpeed);
    Answer("?\r\r>");
  }
  EXPECT_EQ(Count("L'interface ne répète pas la requête sur un retour chariot seul : requête "
                  "complète à chaque fois."),
            1u);
  for (int i = 0; i < 3; ++i) Answer(kSpeed);
  EXPECT_EQ(port.written, "010C1\r\r010C1\r\r010C1\r010C1\r010C1\r010C1\r");
  EXPECT_EQ(logic.store().sampleCount, 5);
}

TEST_F(Elm327LogicTest, ErrorAnswersWhilePollingAreLoggedAndPollingGoesOn) {
  ProveElm327Link();
  logic.StartCapture();
  // After STOPPED the rest of the request may run as a command: a lone CR
  // brings the line back in step, and its answer (here CAN ERROR) is dropped.
  const std::pair<const char*, const char*> exchanges[] = {{"NO DATA\r\r>", "010C1\r"},
                                                           {"STOPPED\r\r>", "\r"},
                                                           {"CAN ERROR\r\r>", "010C1\r"},
                                                           {"41 0\x8f\r\r>", "010C1\r"}};
  for (const auto& [error, written] : exchanges) {
    port.written.clear();
    const size_t lines = log.lines.size();
    Answer(error);
    EXPECT_EQ(port.written, written) << error;
    EXPECT_GE(log.lines.size(), lines + 2) << error;  // the trace and what it means
  }
  EXPECT_EQ(logic.store().sampleCount, 0);
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 1);
}

// The chip restarts when the engine is cranked: it is set up again and the
// capture goes on.
TEST_F(Elm327LogicTest, ChipThatRestartsMidCaptureIsSetUpAgainAndPolled) {
  for (const char* restart : {"\r\rELM327 v1.5\r\r>", "LV RESET\r\r>"}) {
    SCOPED_TRACE(restart);
    ProveElm327Link();
    logic.StartCapture();
    Answer(kSpeed);
    port.written.clear();
    Answer(restart);
    EXPECT_EQ(port.written, "ate0\r");
    EXPECT_EQ(Count("L'interface a redémarré : nouvelle configuration."), 1u);
    EXPECT_EQ(logic.phase(), LinkPhase::kConnecting);  // no poll before it is set up
    const int samples = logic.store().sampleCount;
    AnswerSetUp();
    EXPECT_EQ(logic.store().sampleCount, samples);  // the set-up's answers are not samples
    EXPECT_TRUE(port.written.ends_with("010C1\r")) << port.written;
    EXPECT_EQ(logic.phase(), LinkPhase::kObserving);
    Answer(kSpeed);
    EXPECT_EQ(logic.store().sampleCount, samples + 1);
    logic.StopCapture();
    Answer(kSpeed);
    logic.Disconnect();
    log.lines.clear();
  }
}

// A stop sends nothing; a start clicked before the last answer is back waits for it.
TEST_F(Elm327LogicTest, NoByteGoesOutWhileARequestIsInFlight) {
  ProveElm327Link();
  logic.StartCapture();
  logic.StopCapture();
  logic.StartCapture();
  logic.Observe();
  EXPECT_EQ(port.written, "010C1\r");
  Answer(kSpeed);
  EXPECT_EQ(port.written, "010C1\r010C1\r");
}

// The box's own text "atz" resets the chip: it is set up again and the
// polling goes on, whether it was ready or observing.
TEST_F(Elm327LogicTest, ManualResetIsFollowedByANewSetUp) {
  ProveElm327Link();
  logic.SendManualCommand("atz");
  Answer("\r\rELM327 v1.5\r\r>");
  EXPECT_EQ(Count("L'interface a redémarré : nouvelle configuration."), 1u);
  AnswerSetUp();
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  logic.StartCapture();
  port.written.clear();
  logic.SendManualCommand("atz");  // held until the poll in flight is answered
  Answer(kSpeed);
  EXPECT_EQ(port.written, "atz\r");
  Answer("atz\r\r\rELM327 v1.5\r\r>");
  EXPECT_TRUE(port.written.ends_with("ate0\r"));
  AnswerSetUp();
  EXPECT_TRUE(port.written.ends_with("010C1\r")) << port.written;
  Answer(kSpeed);
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 3);
}

// One request in flight on the ELM327 road, in every phase: a manual command
// during the set-up waits for the proved link; a second one is refused.
TEST_F(Elm327LogicTest, ManualCommandsWaitForTheRequestInFlight) {
  logic.Connect();
  Answer("atz\r\rELM327 v1.5\r\r>");
  port.written.clear();
  logic.SendManualCommand("atrv");
  logic.SendManualCommand("atdp");
  EXPECT_EQ(port.written, "");
  EXPECT_EQ(Count("Commande manuelle ignorée : la précédente attend encore son tour."), 1u);
  AnswerSetUp();
  EXPECT_TRUE(port.written.ends_with("010c1\ratrv\r")) << port.written;
  EXPECT_EQ(logic.phase(), LinkPhase::kManualCommand);
  Answer("12.6V\r\r>");
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  EXPECT_EQ(Count("Envoi de commande >atdp"), 0u);
}

// A chip that restarts while a manual command waits gets its set-up first.
TEST_F(Elm327LogicTest, HeldCommandWaitsForTheSetUpAfterARestart) {
  ProveElm327Link();
  logic.StartCapture();
  logic.SendManualCommand("atrv");
  port.written.clear();
  Answer("LV RESET\r\r>");
  EXPECT_EQ(port.written, "ate0\r");
  AnswerSetUp();
  EXPECT_TRUE(port.written.ends_with("010c1\ratrv\r")) << port.written;
}

struct Silence {
  const char* name;
  std::function<void(Obd2Vantrel&)> before;  // up to the request whose prompt is lost
  int deadlineMs;
  std::string written;  // what the deadline sends
  LinkPhase phase;      // where it leaves the link
  std::string line;     // the log line that names the silence
};

// A prompt that never comes: one line at the deadline, nothing written in
// the grace after it, then polling asks again, a stopped loop or a manual
// command returns to ready.
TEST_F(Elm327LogicTest, DeadlineOfARequestWhosePromptNeverCame) {
  // Polling, the chip may still be busy at the grace's end: a lone CR first.
  const std::vector<Silence> rows = {
      {"polling", [](Obd2Vantrel& l) { l.StartCapture(); }, 1000, "\r", LinkPhase::kObserving,
       "Pas de réponse de l'interface à la requête 010C1 : nouvelle requête."},
      {"stopped",
       [](Obd2Vantrel& l) {
         l.StartCapture();
         l.StopCapture();
       },
       1000, "", LinkPhase::kReady, "Pas de réponse de l'interface à la dernière requête 010C1."},
      {"manual", [](Obd2Vantrel& l) { l.SendManualCommand("atma"); }, 10000, "", LinkPhase::kReady,
       "Pas de réponse de l'interface à la commande manuelle atma."},
  };
  for (const Silence& row : rows) {
    SCOPED_TRACE(row.name);
    ProveElm327Link();
    row.before(logic);
    ASSERT_TRUE(watchdog.running);
    EXPECT_EQ(watchdog.milliseconds, row.deadlineMs);
    port.written.clear();
    watchdog.running = false;
    logic.WatchdogRang();
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(Count(row.line), 1u);
    ASSERT_TRUE(watchdog.running);
    EXPECT_EQ(watchdog.milliseconds, PollingLoop::kLateGraceMs);
    watchdog.running = false;
    logic.WatchdogRang();
    EXPECT_EQ(port.written, row.written);
    EXPECT_EQ(logic.phase(), row.phase);
    EXPECT_EQ(Count(row.line), 1u);
    EXPECT_EQ(watchdog.running, !row.written.empty());
    logic.Disconnect();
    log.lines.clear();
  }
}

TEST_F(Elm327LogicTest, PollingGoesOnAfterALostPromptAndSaysItOnce) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  logic.WatchdogRang();
  logic.WatchdogRang();
  Answer(kSpeed);  // the lone CR's, which brings the line back in step: dropped
  EXPECT_EQ(logic.store().sampleCount, 1);
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 2);
  EXPECT_EQ(logic.phase(), LinkPhase::kObserving);
  const auto silences = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) {
    return l.starts_with("Pas de réponse de l'interface");
  });
  EXPECT_EQ(silences, 1);
}

// The prompt of a request given up comes in the grace: its answer is traced
// and dropped, the next request goes out only then, and every answer after
// it is its own request's: one request in flight.
TEST_F(Elm327LogicTest, LateAnswerInTheGraceIsDroppedAndTheLineGoesOnWithOneRequest) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  port.written.clear();
  logic.WatchdogRang();
  EXPECT_EQ(port.written, "");
  EXPECT_TRUE(logic.acquisition().PollRequestPending());
  Answer("41 0C 1B 00\r\r>");
  EXPECT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(Count("Réponse à CR (répétition) arrivée après son délai : ignorée."), 1u);
  EXPECT_EQ(port.written, "010C1\r");
  EXPECT_TRUE(logic.acquisition().PollRequestPending());
  EXPECT_TRUE(watchdog.running);
  EXPECT_EQ(watchdog.milliseconds, 1000);
  Answer("41 0C 1C 00\r\r>");
  ASSERT_EQ(logic.store().sampleCount, 2);
  EXPECT_EQ(logic.store().samples[1].Rpm, 0x1C00 / 4);
  EXPECT_EQ(port.written, "010C1\r\r");
  // A later silence is said again: the late answer was an answer.
  logic.WatchdogRang();
  EXPECT_EQ(Count("Pas de réponse de l'interface à la requête CR (répétition) : nouvelle requête."),
            2u);
}

// A request that outlives its deadline and the grace, the chip still busy
// with it: a lone CR brings the line back in step (the chip's STOPPED is its
// answer, and nothing of it is left to run as a command), then the full
// request. A STOPPED while polling is never answered by a request that
// interrupts again: the rest of the interrupted request runs as a command
// ("?"), and a lone CR waits for it.
TEST_F(Elm327LogicTest, LineComesBackInStepAfterTheGraceAndAfterStopped) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  port.written.clear();
  logic.WatchdogRang();  // the deadline
  logic.WatchdogRang();  // the grace
  EXPECT_EQ(port.written, "\r");
  // Each answer, then what the loop writes after it.
  const std::vector<std::pair<std::string, std::string>> exchanges = {
      {"STOPPED\r\r>", "010C1\r"},  // the lone CR's answer: in step
      {kSpeed, "\r"},
      {"STOPPED\r\r>", "\r"},  // interrupted: the rest may run as a command
      {"?\r\r>", "010C1\r"},   // that command's answer, taken for the lone CR's
      {kSpeed, "\r"},
      {"\r>", "\r"},  // a prompt with nothing before it: maybe one left over
      {kSpeed, "010C1\r"},
      {kSpeed, "\r"},
  };
  for (const auto& [answer, written] : exchanges) {
    port.written.clear();
    Answer(answer);
    EXPECT_EQ(port.written, written) << testing::PrintToString(answer);
  }
  EXPECT_EQ(logic.store().sampleCount, 4);
}

// "Démarrer" in the grace after a manual command's deadline: the first poll
// waits for the late prompt or the grace's end, and never cuts into it.
TEST_F(Elm327LogicTest, CaptureStartedInTheGraceSendsItsFirstPollAfterIt) {
  ProveElm327Link();
  logic.SendManualCommand("atma");
  port.written.clear();
  logic.WatchdogRang();
  ASSERT_EQ(logic.phase(), LinkPhase::kReady);
  logic.StartCapture();
  EXPECT_EQ(port.written, "");
  logic.WatchdogRang();  // the grace
  EXPECT_EQ(port.written, "\r");
  Answer("OK\r\r>");  // the lone CR's: the line is in step
  EXPECT_EQ(port.written, "\r010C1\r");
  Answer(kSpeed);
  EXPECT_EQ(logic.store().sampleCount, 1);
}

// The answer came but its prompt was lost: the deadline takes it as it stands.
TEST_F(Elm327LogicTest, AnswerWhosePromptWasLostIsTakenAtTheDeadline) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  port.written.clear();
  port.Receive("41 0C 1B 00\r\r");
  logic.WatchdogRang();
  EXPECT_EQ(logic.store().sampleCount, 2);
  EXPECT_EQ(port.written, "\r");
  EXPECT_EQ(Count("Pas d'invite de l'interface après la réponse à CR (répétition) : réponse "
                  "prise sans elle."),
            1u);
  EXPECT_EQ(logic.session().rxBuffer(), "");
}

// Line ends or NUL bytes alone are no answer: the deadline asks again.
// The line read the rest of the answer as the deadline passed, and the
// window's thread has not had it yet: it is its request's answer, whole.
TEST_F(Elm327LogicTest, AnswerReadAsTheDeadlinePassesIsItsRequests) {
  ProveElm327Link();
  logic.StartCapture();
  Answer("41 0C 1A");
  port.ReadAhead(" F8\r\r>");
  logic.WatchdogRang();
  ASSERT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(logic.store().samples[0].Rpm, 1726.0f);
  EXPECT_EQ(port.written, "010C1\r\r");  // one request after it, none twice
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.starts_with("Pas d"); }),
            0);
  EXPECT_TRUE(watchdog.running);  // the next request's deadline
}

// A click that writes comes after what the line read before it: the answer
// of a request given up, come after its grace, is not taken for the
// click's, and the click's request is the only one in flight.
TEST(Elm327ClickTest, AClickThatWritesComesAfterWhatTheLineReadBeforeIt) {
  const std::vector<std::function<void(Obd2Vantrel&)>> clicks = {
      [](Obd2Vantrel& l) { l.StartCapture(); }, [](Obd2Vantrel& l) { l.Observe(); },
      [](Obd2Vantrel& l) { l.SendManualCommand("atrv"); }};
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    LogicFixture f;
    f.logic.Connect();
    f.port.Receive("atz\r\rELM327 v1.5\r\r>");
    AnswerElm327SetUp(f.port);
    f.logic.Observe();
    f.logic.WatchdogRang();  // the poll is given up
    f.logic.StopCapture();
    f.logic.WatchdogRang();  // and its grace is over
    ASSERT_EQ(f.logic.phase(), LinkPhase::kReady);
    f.port.written.clear();
    f.port.ReadAhead("41 0C 1A F8\r\r>");  // its answer after all, not handed on yet
    clicks[i](f.logic);
    f.port.DeliverWaiting();
    EXPECT_EQ(std::count(f.port.written.begin(), f.port.written.end(), '\r'), 1)
        << i << ": " << f.port.written;
  }
}

TEST_F(Elm327LogicTest, BlankBytesBeforeTheDeadlineAreNoAnswer) {
  ProveElm327Link();
  logic.StartCapture();
  port.written.clear();
  port.Receive(std::string("\0\r\r", 3));
  logic.WatchdogRang();
  EXPECT_EQ(port.written, "");
  logic.WatchdogRang();  // the grace
  EXPECT_EQ(port.written, "\r");
  EXPECT_EQ(Count("Pas de réponse de l'interface à la requête 010C1 : nouvelle requête."), 1u);
}

TEST_F(Elm327LogicTest, SetUpWhosePromptNeverCameEnds) {
  logic.Connect();
  Answer("atz\r\rELM327 v1.5\r\r>");
  ASSERT_TRUE(watchdog.running);
  logic.WatchdogRang();
  EXPECT_EQ(Count("Pas de réponse de l'interface à ate0."), 1u);
  EXPECT_EQ(Count("Echec de l'initialisation."), 1u);
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_FALSE(port.open);
}

// Only poll answers that gave no sample are rejected: not a restart's set-up,
// not a manual command's answer.
TEST_F(Elm327LogicTest, RejectedAnswersAreThePollsThatGaveNoSample) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  Answer("LV RESET\r\r>");
  AnswerSetUp();
  Answer("NO DATA\r\r>");
  logic.SendManualCommand("atrv");
  Answer(kSpeed);
  Answer("12.6V\r\r>");
  logic.StopCapture();
  const auto summary = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
    return l.starts_with("Capture :");
  });
  ASSERT_NE(summary, log.lines.end());
  EXPECT_TRUE(summary->ends_with("2 réponses rejetées.")) << *summary;
}

// "Démarrer" while the link is not ready keeps the last run.
TEST_F(Elm327LogicTest, StartThatCannotStartKeepsTheStore) {
  ProveElm327Link();
  logic.StartCapture();
  Answer(kSpeed);
  logic.StopCapture();
  Answer(kSpeed);
  logic.SendManualCommand("atrv");
  logic.StartCapture();
  EXPECT_EQ(logic.store().sampleCount, 1);
  EXPECT_EQ(Count("Capture impossible : l'interface n'est pas prête (connexion ou commande en "
                  "cours)."),
            1u);
  EXPECT_FALSE(logic.acquisition().capturing());
}

// The interface unplugged during the speed search: the probe's write fails.
TEST_F(Obd2VantrelTest, InterfaceLostDuringTheSearchEndsItCleanly) {
  logic.Connect();
  port.failWrite = true;
  EXPECT_NO_THROW(logic.AlarmRang());
  EXPECT_EQ(Count("Liaison perdue avec l'interface : WriteFile function failed"), 1u);
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_FALSE(port.open);
  EXPECT_FALSE(alarm.running);
}

// The recording lamp goes out with whatever ends the capture's stream of
// samples: the stop, a lost interface, a disconnect.
TEST_F(Obd2VantrelTest, RecordingLampIsLitWhileACaptureRuns) {
  ProveLink();
  logic.Observe();
  EXPECT_FALSE(view.recording);
  logic.StartCapture();
  EXPECT_TRUE(view.recording);
  logic.StopCapture();
  EXPECT_FALSE(view.recording);
  Answer(kSpeed);  // the answer in flight at the stop
  logic.StartCapture();
  EXPECT_TRUE(view.recording);
  port.events->Lost("Input/output error");
  EXPECT_FALSE(view.recording);
  logic.Disconnect();
  ProveLink();
  logic.StartCapture();
  EXPECT_TRUE(view.recording);
  logic.Disconnect();
  EXPECT_FALSE(view.recording);
}

// What one answer may hold: bounded on the ELM327 road and over a network,
// where a flood has no line speed to slow it; the ELM323 road keeps every byte.
TEST_F(Elm327LogicTest, LongAnswersAreCutOnTheElm327RoadAndOverANetwork) {
  const std::string cut = "Réponse de plus de 4096 octets : la suite est ignorée jusqu'à l'invite.";
  const std::string flood(10000, '4');
  ProveElm327Link();
  logic.SendManualCommand("atma");
  Answer(flood + "\r>");
  EXPECT_EQ(Count(cut), 1u);
  EXPECT_EQ(log.lines.back().size(), 4096u);  // the answer shown as it was kept
  logic.Disconnect();

  logic.Connect();  // the ELM323 road on a serial line
  Answer(flood + "\r>");
  EXPECT_EQ(Count(cut), 1u);

  logic.Disconnect();
  port.lineSpeed = false;  // a Wi-Fi adapter: no road yet
  logic.Connect();
  Answer(flood + "\r>");
  EXPECT_EQ(Count(cut), 2u);
}

}  // namespace

// A set-up the bus refuses ends the session once its answer is handled.
TEST_F(Elm327LogicTest, SetUpTheBusRefusesEndsTheSession) {
  logic.Connect();
  Answer("atz\r\rELM327 v1.5\r\r>");
  Answer("ate0\rUNABLE TO CONNECT\r\r>");
  EXPECT_EQ(Count("Echec de l'initialisation."), 1u);
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_EQ(logic.link().setup, LinkSetup::kFailed);
  EXPECT_FALSE(port.open);
}
