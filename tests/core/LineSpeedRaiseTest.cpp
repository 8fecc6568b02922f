// The line's speed raised once the ELM327 is found, over fakes: where it
// may be, the journal's interface line, a handshake that does not hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogicFixture.h"

namespace {

class LineSpeedRaiseTest : public testing::Test, public LogicFixture {
 protected:
  LineSpeedRaiseTest() { logic.SetSpeedRaiseWanted(true); }

  // Connected to a genuine v2.1 found at 9600 baud, echo and linefeeds off.
  void UpToTheRaise(const std::string& portName) {
    logic.SelectPort(portName);
    logic.Connect();
    port.Receive("atz\r\r\rELM327 v2.1\r\r>");
    port.Receive("ate0\rOK\r\r>");
    port.written.clear();
    port.Receive("OK\r\r>");
  }
  // The rest of the set-up, engine speed alone.
  void ToReady() {
    for (const char* answer :
         {"OK\r\r>", "OK\r\r>", "OK\r\r>", "OK\r\r>", "411C06\r\r>",
          "AUTO, ISO 15765-4 (CAN 11/500)\r\r>", "410C1AF8\r\r>", "410C1AF8\r\r>"}) {
      port.Receive(answer);
    }
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
  }
};

TEST_F(LineSpeedRaiseTest, RaisedOnASerialDeviceAndNamedInTheInterfaceLine) {
  UpToTheRaise("ttyUSB0");
  EXPECT_EQ(port.written, "sti\r");
  port.Receive("?\r\r>");
  port.Receive("OK\r\r>");
  EXPECT_TRUE(port.written.ends_with("atbrd08\r"));
  port.Receive("OK\r");
  EXPECT_EQ(port.baudRate, 500000);
  port.Receive("ELM327 v2.1\r");
  EXPECT_TRUE(port.written.ends_with("\r\r")) << port.written;
  port.Receive("OK\r\r>");
  ToReady();
  EXPECT_EQ(logic.link().InterfaceText(), "ELM327 v2.1 (500000 bauds)");
  EXPECT_EQ(logic.session().LineSpeed(), 500000);
  // Left raised, the chip would not be found by the next connection.
  port.written.clear();
  logic.Disconnect();
  EXPECT_EQ(port.written, "atz\r");
  EXPECT_FALSE(port.open);
}

// Bluetooth modules (rfcomm) keep their own speed, a network link has none,
// and the settings file may turn the raise off.
TEST_F(LineSpeedRaiseTest, NotRaisedWhereTheLineMayNotBe) {
  struct Case {
    std::string port;
    bool serial;
    bool wanted;
  };
  for (const Case& c : {Case{"rfcomm0", true, true}, Case{"/dev/rfcomm1", true, true},
                        Case{"127.0.0.1:35000", false, true}, Case{"ttyUSB0", true, false}}) {
    LogicFixture f;
    f.logic.SetSpeedRaiseWanted(c.wanted);
    f.port.lineSpeed = c.serial;
    f.logic.SelectPort(c.port);
    f.logic.Connect();
    f.port.Receive("atz\r\r\rELM327 v2.1\r\r>");
    f.port.Receive("ate0\rOK\r\r>");
    f.port.written.clear();
    f.port.Receive("OK\r\r>");
    EXPECT_EQ(f.port.written, "ath0\r") << c.port;
    EXPECT_TRUE(f.port.baudRates.empty()) << c.port;
  }
}

// A clone that says OK and never switches: each speed's deadline brings
// the line back, one line says so, and the set-up goes on at 9600 baud.
TEST_F(LineSpeedRaiseTest, HandshakeThatDoesNotHoldLeavesTheOldSpeed) {
  UpToTheRaise("ttyUSB0");
  port.Receive("?\r\r>");
  port.Receive("OK\r\r>");
  for (int speed : {500000, 115200}) {
    port.Receive("OK\r");
    EXPECT_EQ(port.baudRate, speed);
    EXPECT_TRUE(watchdog.running);
    EXPECT_LT(watchdog.milliseconds, 1000);
    logic.WatchdogRang();
    EXPECT_EQ(port.baudRate, 9600);
  }
  EXPECT_EQ(log.lines.back(),
            "Liaison laissée à 9600 bauds : l'interface n'a pas tenu 500000 ni 115200 bauds.");
  EXPECT_TRUE(port.written.ends_with("ath0\r"));
  EXPECT_EQ(logic.phase(), LinkPhase::kConnecting);
  ToReady();
  EXPECT_EQ(logic.link().InterfaceText(), "ELM327 v2.1 (9600 bauds)");
  port.written.clear();
  logic.Disconnect();
  EXPECT_EQ(port.written, "") << "a chip at its own speed is left as it is";
}

}  // namespace
