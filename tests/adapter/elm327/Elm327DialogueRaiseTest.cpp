#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fakes.h"
#include "adapter/elm327/Elm327Dialogue.h"

namespace {

// A dialogue on a line whose speed it may raise; what it sends goes on the line.
struct RaiseFixture {
  RaiseFixture() {
    line.speed = 38400;
    line.mayRaise = true;
    dialogue.SetBaudRate(38400);
  }
  // The answer handled; what was sent for it.
  std::string Answer(std::string_view raw) {
    line.sent.clear();
    meaning = dialogue.HandleAnswer(raw, phase);
    if (meaning.link.setup == LinkSetup::kFailed) ++disconnects;  // as the core acts on it
    phase = PhaseAfterAnswer(phase, meaning.link.setup);          // as the loop moves it
    return line.sent;
  }
  std::string Bytes(std::string_view raw) {
    line.sent.clear();
    dialogue.UnfinishedAnswer(raw);
    return line.sent;
  }
  // From the reset up to the raise's first request.
  void UpToTheRaise() {
    dialogue.Start();
    EXPECT_EQ(Answer("atz\r\r\rELM327 v2.1\r\r>"), "ate0\r");
    EXPECT_EQ(Answer("ate0\rOK\r\r>"), "atl0\r");
    EXPECT_EQ(Answer("OK\r\r>"), line.mayRaise ? "sti\r" : "ath0\r");
  }
  // The genuine chip's handshake to 500000 baud, then the set-up to ready.
  void RaisedAndReady() {
    UpToTheRaise();
    EXPECT_EQ(Answer("?\r\r>"), "atbrt28\r");
    EXPECT_EQ(Answer("OK\r\r>"), "atbrd08\r");
    EXPECT_LT(dialogue.AnswerDeadlineMs(phase, "atbrd08\r"), 1000);
    EXPECT_TRUE(dialogue.TakesSilence());
    Bytes("OK\r");
    EXPECT_EQ(line.speed, 500000);
    EXPECT_EQ(Bytes("ELM327 v2.1\r"), "\r");
    EXPECT_EQ(Answer("OK\r\r>"), "ath0\r");
    ASSERT_TRUE(meaning.link.interface);
    EXPECT_EQ(meaning.link.interface->name, "ELM327 v2.1");
    EXPECT_EQ(meaning.link.interface->lineSpeed, 500000);
    FromHeadersOffToReady();
  }
  // Where "ath0" went out: the rest of the set-up.
  void FromHeadersOffToReady() {
    for (const char* answer : {"OK\r\r>", "OK\r\r>", "OK\r\r>", "OK\r\r>", "411C06\r\r>",
                               "AUTO, ISO 15765-4 (CAN 11/500)\r\r>", "410C1AF8\r\r>"}) {
      Answer(answer);
    }
    Answer("410C1AF8\r\r>");
    EXPECT_EQ(phase, LinkPhase::kReady);
  }

  FakeSessionLog log;
  FakeSerialLine line;
  int disconnects = 0;
  Elm327Dialogue dialogue{AdapterContext{log, line, &line}};
  AnswerMeaning meaning;
  LinkPhase phase = LinkPhase::kConnecting;  // as the polling loop has it
};

TEST(Elm327DialogueRaise, RaisedOnceEchoAndLinefeedsAreOff) {
  RaiseFixture f;
  f.RaisedAndReady();
  EXPECT_EQ(f.disconnects, 0);
  EXPECT_NE(std::find(f.log.lines.begin(), f.log.lines.end(), "Liaison portée à 500000 bauds."),
            f.log.lines.end());
  // The raised line's answers are quick: the deadline follows the speed.
  EXPECT_EQ(f.dialogue.AnswerDeadlineMs(f.phase, "010C1\r"), 1000);
}

// A reset typed by hand takes the chip back to its default speed, where its
// answer cannot be read: on a raised line its silence is followed once a
// reset is over, not after a manual command's long wait.
TEST(Elm327DialogueRaise, AResetTypedOnARaisedLineWaitsAResetsTime) {
  struct Case {
    const char* command;
    bool raised;
    int deadlineMs;
  };
  for (const Case& c :
       {Case{"atz\r", true, 2000}, Case{"AT Z\r", true, 2000}, Case{"atrv\r", true, 10000},
        Case{"atws\r", true, 10000}, Case{"atz\r", false, 10000}}) {
    SCOPED_TRACE(c.command);
    RaiseFixture f;
    f.line.mayRaise = c.raised;
    if (c.raised) {
      f.RaisedAndReady();
    } else {
      f.UpToTheRaise();
      f.FromHeadersOffToReady();
    }
    f.phase = LinkPhase::kManualCommand;
    EXPECT_EQ(f.dialogue.AnswerDeadlineMs(f.phase, c.command), c.deadlineMs);
  }
}

// Over Bluetooth, a network link or with the setting off the line may not
// be raised: the set-up goes on as before.
TEST(Elm327DialogueRaise, NotRaisedWhereTheLineMayNotBe) {
  RaiseFixture f;
  f.line.mayRaise = false;
  f.UpToTheRaise();
  EXPECT_TRUE(f.line.speeds.empty());
  EXPECT_FALSE(f.dialogue.TakesSilence());
}

// A silence after bytes read wrong at the raised speed: the chip went back
// to its default speed (a reset typed by hand, a supply dip); the line
// follows it, the chip is reset there and raised again.
TEST(Elm327DialogueRaise, FollowsTheChipBackToItsDefaultSpeedAndRaisesAgain) {
  RaiseFixture f;
  f.RaisedAndReady();
  f.phase = LinkPhase::kObserving;
  EXPECT_FALSE(f.dialogue.TakesSilence()) << "a silence alone is an answer late";
  f.dialogue.NoteLineError();
  ASSERT_TRUE(f.dialogue.TakesSilence());
  f.line.sent.clear();
  EXPECT_EQ(f.dialogue.FollowSilence(), LinkSetup::kBegunAgain);
  f.phase = LinkPhase::kConnecting;
  EXPECT_EQ(f.line.speed, 38400);
  EXPECT_EQ(f.line.sent, "atz\r");
  EXPECT_EQ(f.log.lines.back(),
            "Octets illisibles à 500000 bauds : l'interface est revenue à 38400 bauds, nouvelle "
            "configuration.");
  EXPECT_FALSE(f.dialogue.TakesSilence());
  EXPECT_EQ(f.Answer("\r\rELM327 v2.1\r\r>"), "ate0\r");
  EXPECT_EQ(f.Answer("OK\r\r>"), "atl0\r");
  EXPECT_EQ(f.Answer("OK\r\r>"), "sti\r");
}

// Bytes above ASCII or a run of NUL bytes at the raised speed are read
// wrong, as a line error is.
TEST(Elm327DialogueRaise, BytesAboveAsciiAreReadWrong) {
  RaiseFixture f;
  f.RaisedAndReady();
  f.phase = LinkPhase::kManualCommand;
  f.Bytes(std::string("\0\0", 2));
  EXPECT_FALSE(f.dialogue.TakesSilence()) << "clones send NUL bytes";
  f.Bytes(std::string("\0\xf8\xc0", 3));
  EXPECT_TRUE(f.dialogue.TakesSilence());
  f.Answer("410C1AF8\r\r>");
  EXPECT_FALSE(f.dialogue.TakesSilence());
  f.Bytes(std::string(6, '\0'));
  EXPECT_TRUE(f.dialogue.TakesSilence()) << "a faster UART reads each frame as NUL bytes";
}

// An answer between the error and the silence proves the speed right.
TEST(Elm327DialogueRaise, AnAnswerClearsTheLineError) {
  RaiseFixture f;
  f.RaisedAndReady();
  f.phase = LinkPhase::kObserving;
  f.dialogue.NoteLineError();
  f.Answer("410C1AF8\r\r>");
  EXPECT_FALSE(f.dialogue.TakesSilence());
}

}  // namespace
