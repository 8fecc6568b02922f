// A capture that the link's end cuts short, by "Déconnecter" or a lost
// interface, and what the window may still do after a loss.

#include <gtest/gtest.h>

#include <algorithm>

#include "LogicFixture.h"

namespace {

const std::string kSpeed = "41 0C 1A F8\r\r>";
const std::string kLoss = "Liaison perdue avec l'interface : Input/output error";
const std::string kStopped = "Arrêt de l'observation/capture du régime moteur.";

class LinkEndTest : public testing::Test, public LogicFixture {
 protected:
  void CaptureThree() {
    ProveLink();
    logic.StartCapture();
    for (int i = 0; i < 3; ++i) {
      clock.Advance(0.1);
      port.Receive(kSpeed);
    }
  }
  void Lose() { port.events->Lost("Input/output error"); }
  size_t Count(const std::string& line) const {
    return static_cast<size_t>(std::count(log.lines.begin(), log.lines.end(), line));
  }
  // The lines from the first one equal to `from` on.
  std::vector<std::string> LinesFrom(const std::string& from) const {
    const auto at = std::find(log.lines.begin(), log.lines.end(), from);
    return {at, log.lines.end()};
  }
};

// Each end of the link, in the middle of a capture, ends it as "Stopper"
// does: its summary line and its chart, the recording lamp out.
TEST_F(LinkEndTest, CaptureCutShortEndsAsAStop) {
  for (const bool lost : {false, true}) {
    logic.Disconnect();
    log.lines.clear();
    CaptureThree();
    const int drawn = canvas.clears;
    view.selectionAllowed = false;
    if (lost) {
      Lose();
    } else {
      logic.Disconnect();
    }
    const std::vector<std::string> tail = LinesFrom(kStopped);
    ASSERT_GE(tail.size(), 2u) << lost;
    EXPECT_TRUE(tail[1].starts_with("Capture : 3 échantillons")) << lost << ": " << tail[1];
    // A loss is said once, right before the stop's lines.
    if (lost) {
      EXPECT_EQ(LinesFrom(kLoss).size(), tail.size() + 1);
    }
    EXPECT_EQ(Count("Erreur"), 0u) << lost;
    EXPECT_GT(canvas.clears, drawn) << lost;
    EXPECT_TRUE(view.selectionAllowed) << lost;
    EXPECT_FALSE(view.recording) << lost;
    EXPECT_FALSE(logic.acquisition().capturing()) << lost;
    EXPECT_EQ(logic.store().sampleCount, 3) << lost;
  }
}

// A lost link's "Contrôle" figures fall to what comes from it, nothing, at
// once, the totals and the duration as at the loss, and stay so.
TEST_F(LinkEndTest, LossShowsTheLinkFiguresAtRest) {
  CaptureThree();
  clock.Advance(0.7);
  logic.Tick();
  EXPECT_NE(view.figures.answersPerSecond, "0 Hz");
  const std::string received = view.figures.received;
  clock.Advance(0.3);
  Lose();
  EXPECT_EQ(view.figures.answersPerSecond, "0 Hz");
  EXPECT_EQ(view.figures.received, received.substr(0, received.find(' ')) + " (0o/s)");
  EXPECT_TRUE(view.figures.sent.ends_with(" (0o/s)")) << view.figures.sent;
  EXPECT_EQ(view.figures.throughputPercent, 0);
  EXPECT_EQ(view.figures.duration, "0m1s");
  EXPECT_FALSE(view.ticking);
}

// A link that was only observed ends without a summary; one that was idle
// ends with no stop at all.
TEST_F(LinkEndTest, LossWithoutACaptureSaysOnlyWhatRan) {
  ProveLink();
  logic.Observe();
  Lose();
  EXPECT_EQ(LinesFrom(kLoss), (std::vector<std::string>{kLoss, kStopped}));
  logic.Disconnect();
  ProveLink();
  log.lines.clear();
  Lose();
  EXPECT_EQ(log.lines, (std::vector<std::string>{kLoss}));
}

// After a loss nothing that would write to the gone interface is done: each
// is refused with its line, the lamp is off and the time stopped, until
// "Déconnecter" makes the next "Connecter" possible.
TEST_F(LinkEndTest, AfterALossOnlyDisconnectActs) {
  CaptureThree();
  watchdog.running = true;
  alarm.running = true;
  Lose();
  EXPECT_TRUE(view.lost);
  EXPECT_FALSE(view.ticking);
  EXPECT_FALSE(watchdog.running);
  EXPECT_FALSE(alarm.running);
  EXPECT_TRUE(logic.linkLost());

  port.written.clear();
  const size_t lines = log.lines.size();
  logic.StartCapture();
  logic.Observe();
  logic.SendManualCommand("atz");
  const std::string refused =
      " : la liaison avec l'interface est perdue (Déconnecter, puis Connecter).";
  EXPECT_EQ(
      std::vector<std::string>(log.lines.begin() + static_cast<long>(lines), log.lines.end()),
      (std::vector<std::string>{"Capture impossible" + refused, "Observation impossible" + refused,
                                "Envoi de commande impossible" + refused}));
  EXPECT_EQ(port.written, "");
  EXPECT_EQ(logic.store().sampleCount, 3);
  EXPECT_FALSE(logic.acquisition().capturing());
  EXPECT_FALSE(view.recording);

  logic.Disconnect();
  EXPECT_EQ(log.lines.back(), "Fermeture du port...");
  EXPECT_EQ(log.lines.size(), lines + 4);  // the capture ended at the loss, not again
  EXPECT_FALSE(logic.linkLost());
  EXPECT_EQ(view.phase, LinkPhase::kIdle);
  ProveLink();
  logic.StartCapture();
  EXPECT_TRUE(logic.acquisition().capturing());
}

}  // namespace
