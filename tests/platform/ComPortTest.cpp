#include <gtest/gtest.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "EventLoop.h"
#include "Fakes.h"
#include "PseudoTerminal.h"
#include "RecordingEvents.h"
#include "adapter/AnswerShape.h"
#include "platform/ComPort.h"
#include "platform/EventGuard.h"
#include "platform/SerialDevice.h"

namespace {

class ComPortTest : public testing::Test {
 protected:
  ComPortTest() { port.SetEvents(&events); }

  PseudoTerminal pty;
  FakeClock clock;  // read on the line's thread: the prompts' times
  ComPort port{&clock};
  RecordingEvents events;
};

TEST_F(ComPortTest, OpenRunsAfterOpenAndWritesReachTheLine) {
  port.Open(pty.SlavePath());
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(events.events, (std::vector<std::string>{"open"}));
  port.WriteStr("atz\r");
  EXPECT_EQ(pty.Read(1000, "\r"), "atz\r");
}

TEST_F(ComPortTest, PromptHandsOverAfterTheBytesOfItsRead) {
  port.Open(pty.SlavePath());
  pty.Write("ELM323 v2.0\r\r>");
  ASSERT_TRUE(RunUntil([&] { return !events.answers.empty(); }));
  EXPECT_EQ(events.answers[0], "ELM323 v2.0\r\r>");
  EXPECT_EQ(events.events.back(), "flag:ELM323 v2.0\r\r>");
}

TEST_F(ComPortTest, ModalLoopInsideAHandlerHoldsFurtherDelivery) {
  port.Open(pty.SlavePath());
  bool insideBox = false;
  events.onFlag = [&] {
    if (events.answers.size() != 1) return;
    // A modal box spins its own loop while the next answer arrives.
    insideBox = true;
    pty.Write("41 0C 1A F8\r\r>");
    QEventLoop box;
    QTimer::singleShot(150, &box, &QEventLoop::quit);
    box.exec();
    EXPECT_EQ(events.answers.size(), 1u);
    insideBox = false;
  };
  pty.Write("OK\r\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 2; }));
  EXPECT_FALSE(insideBox);
  EXPECT_EQ(events.answers[1], "41 0C 1A F8\r\r>");
}

// What the line's thread read is delivered when asked, without the event
// loop (the watchdog's handler asks before it takes a request as silent),
// and only once.
TEST_F(ComPortTest, WhatTheLineReadIsDeliveredWhenAsked) {
  port.Open(pty.SlavePath());
  pty.Write("41 0C 1A F8\r\r>");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (events.answers.empty() && std::chrono::steady_clock::now() < until) {
    port.DeliverWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(events.answers, (std::vector<std::string>{"41 0C 1A F8\r\r>"}));
  RunFor(100);
  EXPECT_EQ(events.answers.size(), 1u);
}

TEST_F(ComPortTest, CloseFromInsideThePromptStep) {
  port.Open(pty.SlavePath());
  events.onFlag = [&] { port.Close(); };
  pty.Write("BUS INIT: ...ERROR\r\r>");
  ASSERT_TRUE(RunUntil([&] { return !port.IsOpen(); }));
  pty.Write("more\r>");
  RunFor(100);
  EXPECT_EQ(events.answers.size(), 1u);
  EXPECT_EQ(events.events.back(), "close");
}

// The line's own thread writes the repeat on a prompt of the armed shape,
// though the window's thread is busy, and stamps the prompt as it reads it.
TEST_F(ComPortTest, RepeatGoesOutWhileTheWindowIsBusyAndTheAnswerSaysSo) {
  clock.steadyUs = 4'200;
  port.Open(pty.SlavePath());
  port.ArmRepeat(AnswerShape("41 0C 1A F8 \r\r>", "\r"));
  pty.Write("41 0C 1B 00 \r\r>");
  EXPECT_EQ(pty.Read(5000, "\r"), "\r");  // no event was run meanwhile
  port.DisarmRepeat();
  pty.Write("41 0C 1B 10 \r\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 2; }));
  EXPECT_EQ(pty.Read(200), "");
  EXPECT_EQ(events.prompts[0].requestSent, "\r");
  EXPECT_EQ(events.prompts[0].steadyUs, 4'200);
  EXPECT_EQ(events.prompts[1].requestSent, "");
}

// After its repeat, a prompt waits a moment for the interface to take it; the
// next answer's bytes, coming meanwhile, are handed on after it, apart.
TEST_F(ComPortTest, APromptWhoseRepeatWentOutIsHandedOnBeforeTheNextAnswer) {
  port.Open(pty.SlavePath());
  port.ArmRepeat(AnswerShape("41 0C 1A F8 \r\r>", "\r"));
  pty.Write("41 0C 1B 00 \r\r>");
  EXPECT_EQ(pty.Read(5000, "\r"), "\r");
  port.ArmRepeat(AnswerShape("41 0C 1A F8 \r\r>", "\r"));  // as the loop does for the next answer
  pty.Write("41 0C 1B 10 \r\r>");
  EXPECT_EQ(pty.Read(5000, "\r"), "\r");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 2; }));
  EXPECT_EQ(events.answers, (std::vector<std::string>{"41 0C 1B 00 \r\r>", "41 0C 1B 10 \r\r>"}));
  ASSERT_EQ(events.prompts.size(), 2u);
  for (const PromptRead& prompt : events.prompts) EXPECT_EQ(prompt.requestSent, "\r");
}

// While a modal box holds the delivery, the line repeats no further answer
// on its own: the loop sees the answers first, as without the reflex.
TEST_F(ComPortTest, AHeldDeliveryStopsTheRepeats) {
  port.Open(pty.SlavePath());
  port.ArmRepeat(AnswerShape("41 0C 1A F8 \r\r>", "\r"));
  std::vector<std::string> written;
  events.onFlag = [&] {
    if (events.answers.size() != 1) return;
    written.push_back(pty.Read(5000, "\r"));  // the first answer's repeat
    QEventLoop box;
    pty.Write("41 0C 1B 00 \r\r>");  // the loop has not seen the first
    written.push_back(pty.Read(300));
    QTimer::singleShot(300, &box, &QEventLoop::quit);
    box.exec();
    pty.Write("41 0C 1B 10 \r\r>");
    written.push_back(pty.Read(300));
  };
  pty.Write("41 0C 1A F8 \r\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 3; }));
  EXPECT_EQ(written, (std::vector<std::string>{"\r", "", ""}));
}

// Reads that queue up while the window's thread is busy are handed on one per
// pass of its event loop: what a handler posted runs before the next read.
TEST_F(ComPortTest, QueuedReadsLeaveTheEventLoopRoomBetweenThem) {
  port.Open(pty.SlavePath());
  std::vector<std::size_t> postedRan;
  std::vector<std::size_t> postedRanAtAnswer;
  events.onFlag = [&] {
    const std::size_t answer = events.answers.size();
    postedRanAtAnswer.push_back(postedRan.size());
    QMetaObject::invokeMethod(
        &port, [&postedRan, answer] { postedRan.push_back(answer); }, Qt::QueuedConnection);
    if (answer != 1) return;
    // Busy: three more answers come, each read and handed on apart (its
    // repeat tells that the line's thread has read it).
    for (const char* next : {"41 0C 1B 00 \r\r>", "41 0C 1B 10 \r\r>", "41 0C 1B 20 \r\r>"}) {
      port.ArmRepeat(AnswerShape("41 0C 1A F8 \r\r>", "\r"));
      pty.Write(next);
      ASSERT_EQ(pty.Read(5000, "\r"), "\r");
    }
  };
  pty.Write("41 0C 1A F8 \r\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 4; }));
  EXPECT_EQ(events.answers.back(), "41 0C 1B 20 \r\r>");
  EXPECT_EQ(postedRanAtAnswer, (std::vector<std::size_t>{0, 1, 2, 3}));
}

// What was read before a close or a new speed is not delivered after it.
TEST_F(ComPortTest, ReadsOfTheOldLineAreDroppedOnANewSpeed) {
  port.Open(pty.SlavePath());
  pty.Write("\x80\xff>");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // read, not yet delivered
  port.SetBaudRate(38400);
  pty.Write("OK\r\r>");
  ASSERT_TRUE(RunUntil([&] { return !events.answers.empty(); }));
  EXPECT_EQ(events.answers, (std::vector<std::string>{"OK\r\r>"}));
}

// What the line does not take at once follows in order; the write does not
// wait for it, and the transmit lamp goes out once the last byte has left.
TEST_F(ComPortTest, AWriteLargerThanTheLineTakesFollowsInOrder) {
  std::vector<bool> lamp;
  port.SetLamps(nullptr, [&](bool on) { lamp.push_back(on); });
  port.Open(pty.SlavePath());
  std::string block(256 * 1024, ' ');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  port.WriteStr(block + "\r");
  EXPECT_EQ(lamp, (std::vector<bool>{true}));  // the rest is still on its way
  EXPECT_EQ(pty.Read(10000, "\r"), block + "\r");
  ASSERT_TRUE(RunUntil([&] { return lamp.size() == 2; }));
  EXPECT_FALSE(lamp.back());
}

// While the port holds the line no second open takes it; after the close one does.
TEST_F(ComPortTest, TheLineIsTheOpenPortsUntilItCloses) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens a line whoever holds it";
  port.Open(pty.SlavePath());
  ComPort second;
  EXPECT_THROW(second.Open(pty.SlavePath()), PortError);
  port.Close();
  second.Open(pty.SlavePath());
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(ComPortTest, OpenFailureNamesThePortAndTheSystemError) {
  try {
    port.Open("/dev/no-such-port");
    FAIL() << "the open did not fail";
  } catch (const PortError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Unable to open com port /dev/no-such-port", 0), 0u) << message;
    EXPECT_NE(message.find("(error code: "), std::string::npos) << message;
  }
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(events.events.empty());
  port.Open(pty.SlavePath());  // the next open works
  EXPECT_TRUE(port.IsOpen());
}

TEST_F(ComPortTest, HandlerErrorsReachTheErrorBoxAndDeliveryGoesOn) {
  std::vector<std::string> shown;
  EventGuard::SetReporter([&](const std::string& m) { shown.push_back(m); });
  port.Open(pty.SlavePath());
  events.onFlag = [&] {
    if (events.answers.size() == 1) throw PortError("WriteFile function failed");
  };
  pty.Write("?\r\r>");
  ASSERT_TRUE(RunUntil([&] { return shown.size() == 1; }));
  pty.Write("OK\r\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 2; }));
  EXPECT_EQ(shown[0], "WriteFile function failed");
  EventGuard::SetReporter(nullptr);
}

TEST_F(ComPortTest, VanishedDeviceIsReportedOnceAndClosesCleanly) {
  port.Open(pty.SlavePath());
  pty.CloseMaster();
  ASSERT_TRUE(RunUntil([&] { return !events.events.empty() && events.events.back() == "lost"; }));
  RunFor(50);
  EXPECT_EQ(std::count(events.events.begin(), events.events.end(), "lost"), 1);
  EXPECT_EQ(events.lostReasons, (std::vector<std::string>{std::strerror(EIO)}));  // its words
  EXPECT_TRUE(port.IsOpen());  // until the user disconnects
  EXPECT_THROW(port.WriteStr("\r"), PortError);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(events.events.back(), "close");
}

// Answers read before an unplug, held while a modal box holds the delivery,
// are handed on once it closes, and only then is the loss said.
TEST_F(ComPortTest, ReadsHeldByAModalBoxAreHandedOnBeforeTheLoss) {
  port.Open(pty.SlavePath());
  events.onFlag = [&] {
    if (events.answers.size() != 1) return;
    pty.Write("41 0C 1A F8\r\r>");
    QEventLoop box;
    QTimer::singleShot(100, &box, [&] { pty.CloseMaster(); });
    QTimer::singleShot(300, &box, &QEventLoop::quit);
    box.exec();
    EXPECT_EQ(events.answers.size(), 1u);
  };
  pty.Write("OK\r\r>");
  ASSERT_TRUE(RunUntil([&] { return !events.events.empty() && events.events.back() == "lost"; }));
  EXPECT_EQ(events.answers, (std::vector<std::string>{"OK\r\r>", "41 0C 1A F8\r\r>"}));
  EXPECT_EQ(events.events[events.events.size() - 2], "flag:41 0C 1A F8\r\r>");
  EXPECT_EQ(std::count(events.events.begin(), events.events.end(), "lost"), 1);
}

// A speed the device refuses is said, in the system's words; the line goes on.
TEST_F(ComPortTest, SpeedTheDeviceRefusesIsReported) {
  port.Open(pty.SlavePath());
  try {
    port.SetBaudRate(12345);
    ADD_FAILURE() << "no error";
  } catch (const PortError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to set com port speed 12345 : " + SerialDevice::SystemError(EINVAL));
  }
  port.SetBaudRate(38400);
  port.WriteStr("atz\r");
  EXPECT_EQ(pty.Read(1000, "\r"), "atz\r");
}

// A line whose far end went first (a simulator that stopped) closes
// cleanly, and its number does not go to the next line (PtyNumberHold.h).
TEST(ComPortLineNumber, LineGoneBeforeItsPortKeepsItsNumber) {
  ComPort port;
  std::string path;
  {
    PseudoTerminal line;
    path = line.SlavePath();
    port.Open(path);
  }
  port.Close();
  PseudoTerminal next;
  EXPECT_NE(next.SlavePath(), path);
  ComPort nextPort;
  nextPort.Open(next.SlavePath());
  EXPECT_TRUE(nextPort.IsOpen());
}

}  // namespace
