// The logic over the real serial port and a pseudo-terminal, with a scripted
// interface on the other side.

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "Fakes.h"
#include "PseudoTerminal.h"
#include "core/Obd2Vantrel.h"
#include "platform/ComPort.h"
#include "platform/SystemClock.h"

namespace {

class SessionOverPtyTest : public testing::Test {
 protected:
  SessionOverPtyTest() { logic.SelectPort(pty.SlavePath()); }

  // Waits for the program's next command and answers it.
  void Expect(const std::string& command, const std::string& answer) {
    std::string got;
    RunUntil([&] {
      got += pty.Read(1, "\r");
      return got.find('\r') != std::string::npos;
    });
    EXPECT_EQ(got, command);
    if (!answer.empty()) pty.Write(answer);
  }
  bool Logged(const std::string& line) const {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
  }
  bool WaitForLine(const std::string& line) {
    return RunUntil([&] { return Logged(line); });
  }

  PseudoTerminal pty;
  ComPort port;
  FakeSessionLog log;
  FakeSessionView view;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  SystemClock clock;
  Obd2Vantrel logic{Obd2VantrelEnvironment{port, log, view, frame, canvas, clock, ',', {}}};
};

TEST_F(SessionOverPtyTest, ConnectResetsTheInterfaceAndTracesItsBanner) {
  logic.Connect();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"\r\nOuverture du port " + pty.SlavePath(),
                                                 "Réinitialisation de l'interface"}));
  Expect("atz\r", "ELM323 v2.0\r\r>");
  ASSERT_TRUE(WaitForLine("elm323v20 : ATZ 1"));
  logic.Disconnect();
  EXPECT_EQ(log.lines.back(), "Fermeture du port...");
}

TEST_F(SessionOverPtyTest, ScriptedInterfaceTakesTheProgramToAProvedLink) {
  logic.Connect();
  Expect("atz\r", "atz\r\r\rELM323 v2.0\r\r>");
  Expect("ate0\r", "ate0\rOK\r\r>");
  Expect("011c\r", "BUS INIT: ...OK\r41 1C 01\r\r>");
  Expect("010c\r", "41 0C 1A F8\r\r>");
  ASSERT_TRUE(WaitForLine("Connection fonctionnelle."));
  EXPECT_TRUE(Logged("Connection établie. Standard : OBD II"));
  EXPECT_TRUE(view.Proved());
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
  // A manual command and its answer, shown whole.
  logic.SendManualCommand("ati");
  Expect("ati\r", "ELM323 v2.0\r\r>");
  ASSERT_TRUE(WaitForLine("ELM323 v2.0\r\r>"));
  EXPECT_EQ(logic.phase(), LinkPhase::kReady);
}

TEST_F(SessionOverPtyTest, FailedInitialisationDisconnects) {
  logic.Connect();
  Expect("atz\r", "ELM323 v2.0\r\r>");
  Expect("ate0\r", "ate0\rOK\r\r>");
  Expect("011c\r", "BUS INIT: ...ERROR\r\r>");
  Expect("atfi\r", "atfi\rOK\r\r>");
  Expect("011c\r", "BUS INIT: ...ERROR\r\r>");
  ASSERT_TRUE(WaitForLine("Fermeture du port..."));
  const auto failed = std::find(log.lines.begin(), log.lines.end(), "Echec de l'initialisation.");
  ASSERT_NE(failed, log.lines.end());
  EXPECT_EQ(*(failed + 1), "Fermeture du port...");
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_EQ(view.phase, LinkPhase::kIdle);
  EXPECT_EQ(logic.session().rxBuffer(), "");
}

}  // namespace
