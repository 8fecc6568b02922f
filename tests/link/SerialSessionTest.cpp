/*
 * Drives a SerialSession through a fake port, with the fixture itself as listener. Received bytes
 * gather in the session's buffer until a prompt, which hands the whole text to the listener with
 * its arrival time and any request already written, then empties the buffer. The tests fix what
 * must hold around that step: what one answer contains, how its size is bounded, which time it
 * carries, and that the buffer is emptied even when the listener disconnects or throws. The
 * session also keeps the shared counters up to date.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Fakes.h"
#include "link/SerialSession.h"

namespace {

class SerialSessionTest : public testing::Test, public SessionListener {
 protected:
  SerialSessionTest() {
    session.SetListener(this);
    session.SetPortName("ttyS0");
  }

  void PortOpened() override { ++opened; }
  void LinkLost() override {}
  void AnswerReceived(std::string_view a, std::int64_t arrivalUs,
                      std::string_view requestSent) override {
    // Copied during the call, because the session empties its buffer afterwards and the views need
    // not stay valid.
    answers.emplace_back(a);
    requestsSent.emplace_back(requestSent);
    arrivals.push_back(arrivalUs);
    // Runs last, so a hook finds the answer already recorded and can disconnect or throw from
    // inside the session's call.
    if (onAnswer) onAnswer();
  }

  // The port, log, clock and counters must be declared before session, which is built from them.
  FakeSerialPort port;
  FakeSessionLog log;
  FakeClock clock;
  LinkCounters counters;
  SerialSession session{port, log, clock, counters};
  int opened = 0;
  std::vector<std::string> answers;
  std::vector<std::int64_t> arrivals;
  std::vector<std::string> requestsSent;
  std::function<void()> onAnswer;
};

TEST_F(SerialSessionTest, ConnectOpensAndTellsTheListener) {
  session.Connect(PortSettings{9600});
  EXPECT_EQ(port.openedName, "ttyS0");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"\r\nOuverture du port ttyS0"}));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(session.LineSpeed(), 9600);
  EXPECT_EQ(counters.connectTime, clock.now);
}

TEST_F(SerialSessionTest, FailedOpenChangesNothing) {
  port.failOpen = true;
  // A marker value: a failed open must throw before the connect time is written.
  counters.connectTime = 12.0;
  EXPECT_THROW(session.Connect(), PortError);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(counters.connectTime, 12.0);
}

TEST_F(SerialSessionTest, NewSpeedDropsWhatCameAtTheOldOne) {
  session.Connect(PortSettings{9600});
  // Without a prompt these two bytes stay in the buffer, so only the speed change can remove them.
  port.Receive("\x80\xff");
  session.SetLineSpeed(38400);
  EXPECT_EQ(port.baudRate, 38400);
  EXPECT_EQ(session.LineSpeed(), 38400);
  EXPECT_EQ(session.rxBuffer(), "");
}

TEST_F(SerialSessionTest, AnswerSplitAcrossReadsIsHandedOverWhole) {
  session.Connect();
  port.Receive("41 0C 1A F8\r");
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(session.rxBuffer(), "41 0C 1A F8\r");
  port.Receive("\r>");
  EXPECT_EQ(answers, (std::vector<std::string>{"41 0C 1A F8\r\r>"}));
  EXPECT_EQ(session.rxBuffer(), "");
  // 12 bytes in the first read and 2 in the second.
  EXPECT_EQ(counters.bytesReceived, 14);
}

TEST_F(SerialSessionTest, OneReadIsOneAnswerWhateverItHolds) {
  session.Connect();
  port.Receive("41 0C 1A F8\r\r>41 0C 1B 00\r\r>");  // two answers in one read
  port.Receive("OK\r\r>xy");                         // bytes after the prompt go along
  port.Receive("z");
  // A read with two prompts gives one hand-over. The z comes in a later read with no prompt, so it
  // waits in the buffer for the next answer.
  EXPECT_EQ(answers, (std::vector<std::string>{"41 0C 1A F8\r\r>41 0C 1B 00\r\r>", "OK\r\r>xy"}));
  EXPECT_EQ(session.rxBuffer(), "z");
}

// A line that floods without a prompt: what one answer holds is bounded,
// one line says so, and the next answer is whole again.
TEST_F(SerialSessionTest, AnswerBeyondTheLimitIsCutOnceUntilThePrompt) {
  const std::string overflow =
      "Réponse de plus de 4096 octets : la suite est ignorée jusqu'à l'invite.";
  // The limit applies only when it is switched on: a session without this callback keeps 100002
  // bytes in the unbounded test.
  session.SetAnswersBounded([] { return true; });
  session.Connect();
  const std::size_t before = log.lines.size();
  // 4000 + 96 bytes reach the limit of 4096 exactly. The digits differ from the zeros sent next,
  // so the check on the answer shows that the first bytes are kept and the later ones dropped.
  port.Receive(std::string(4000, '4'));
  port.Receive(std::string(96, '1'));
  EXPECT_EQ(log.lines.size(), before);  // up to the limit: nothing dropped
  for (int i = 0; i < 50; ++i) port.Receive(std::string(1000, '0'));
  port.Receive("\r\r>");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), overflow), 1);
  ASSERT_EQ(answers.size(), 1u);
  // Compared inside EXPECT_TRUE, so a failure prints the size and not thousands of characters.
  EXPECT_TRUE(answers[0] == std::string(4000, '4') + std::string(96, '1')) << answers[0].size();
  // Dropped bytes count as received too: 4096 kept, 50 reads of 1000, and the 3 of the closing
  // \r\r>.
  EXPECT_EQ(counters.bytesReceived, 4096 + 50000 + 3);
  port.Receive("41 0C 1A F8\r\r>");
  EXPECT_EQ(answers.back(), "41 0C 1A F8\r\r>");
  // Here the overflow and the prompt come in one read. The notice appears again because the
  // previous prompt ended the earlier cut.
  port.Receive(std::string(5000, '0') + ">");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), overflow), 2);  // once per answer
  EXPECT_EQ(session.rxBuffer(), "");
}

TEST_F(SerialSessionTest, UnboundedAnswersKeepEveryByte) {
  session.Connect();
  port.Receive(std::string(100000, '4'));
  port.Receive("\r>");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].size(), 100002u);
}

TEST_F(SerialSessionTest, AnAnswerCarriesWhenItsPromptWasReadNotItsFirstBytes) {
  session.Connect();
  clock.steadyUs = 1'000;
  port.Receive("41 0C 1A");
  clock.steadyUs = 2'500;
  port.Receive(" F8\r\r>");
  EXPECT_EQ(arrivals, (std::vector<std::int64_t>{2'500}));
}

// A port reading on its own thread stamps the prompt as it reads it and may
// have written the repeat already: the answer carries both, the bytes count.
TEST_F(SerialSessionTest, APromptReadOnThePortsThreadKeepsItsTimeAndTheRequestWritten) {
  session.Connect();
  clock.steadyUs = 9'000;
  port.Receive("41 0C 1A F8\r\r");
  // An empty PromptRead carries no time of its own, so the session's clock gives 9000, and the
  // request sent is empty.
  session.PromptReceived({});
  // Handed to the events directly, because port.Receive would raise a prompt of its own for the >
  // and the answer would go out without the time and request given next.
  port.events->BytesReceived("41 0C 1B 00\r\r>");
  session.PromptReceived(PromptRead{7'000, "\r"});
  EXPECT_EQ(arrivals, (std::vector<std::int64_t>{9'000, 7'000}));
  EXPECT_EQ(requestsSent, (std::vector<std::string>{"", "\r"}));
  // The repeat was written by the port, not through the session, yet its one byte is added to the
  // bytes sent.
  EXPECT_EQ(counters.bytesSent, 1);
}

TEST_F(SerialSessionTest, PromptOnEmptyBufferHandsOverEmptyText) {
  session.PromptReceived({});
  EXPECT_EQ(answers, (std::vector<std::string>{""}));
}

TEST_F(SerialSessionTest, LineErrorIsLoggedBeforeTheBytesOfItsWakeUp) {
  session.Connect();
  onAnswer = [this] { log.Append("answer"); };
  port.Receive("?\r\r>", true);
  EXPECT_EQ(log.lines[1], "Erreur");
  EXPECT_EQ(log.lines[2], "answer");
}

TEST_F(SerialSessionTest, DisconnectInsideTheAnswerStillEmptiesTheBuffer) {
  session.Connect();
  // The hook closes the port while the session is still handing over the answer, so the session
  // has to cope with its own state changing during the call.
  onAnswer = [this] { session.Disconnect(); };
  port.Receive("BUS INIT: ...ERROR\r\r>");
  EXPECT_FALSE(port.open);
  EXPECT_EQ(session.rxBuffer(), "");
}

TEST_F(SerialSessionTest, FailedHandlingStillEmptiesTheBuffer) {
  session.Connect();
  onAnswer = [] { throw PortError("WriteFile function failed"); };
  EXPECT_THROW(port.Receive("41 0C 1A F8\r\r>"), PortError);
  // The error passes through to the caller, but the bytes must not stay, or the next answer would
  // begin with this one.
  EXPECT_EQ(session.rxBuffer(), "");
}

}  // namespace
