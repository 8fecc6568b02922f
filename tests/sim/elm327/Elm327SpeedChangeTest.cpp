#include <gtest/gtest.h>

#include <string>

#include "Elm327Driver.h"

namespace {

constexpr std::int64_t kMs = 1000;

// A chip at 38400 baud, echo off, the host's line at that speed.
Elm327Driver AtDefaultSpeed(const Elm327Config& config = {}) {
  Elm327Driver sim(config);
  sim.model.SetHostBaudRate(config.baudRate);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  return sim;
}

// The data sheet's handshake: OK at the old speed without a prompt, the
// identity at the new one after the window, CR, OK at the new speed.
TEST(Elm327SpeedChange, HandshakeKeepsTheNewSpeed) {
  struct Case {
    Elm327Config config;
    std::string command;
    int baudRate;
    std::string identity;
  };
  for (const Case& c : {Case{{}, "atbrd08\r", 500000, "ELM327 v2.1"},
                        Case{{}, "atbrd23\r", 4000000 / 0x23, "ELM327 v2.1"},
                        Case{{.variant = Elm327Config::Variant::kStn},
                             "stbr2000000\r",
                             2000000,
                             "STN1110 v4.0.1"}}) {
    Elm327Driver sim = AtDefaultSpeed(c.config);
    EXPECT_EQ(sim.SendAndRun(c.command, 10 * kMs), "OK\r") << c.command;
    sim.model.SetHostBaudRate(c.baudRate == 4000000 / 0x23 ? 115200 : c.baudRate);
    // Nothing before the window's end (75 ms after a reset).
    EXPECT_EQ(sim.SendAndRun("", 60 * kMs), "") << c.command;
    EXPECT_EQ(sim.SendAndRun("", 30 * kMs), c.identity + "\r") << c.command;
    EXPECT_EQ(sim.Exchange("\r"), "OK\r\r>") << c.command;
    EXPECT_EQ(sim.model.BaudRate(), c.baudRate);
    EXPECT_EQ(sim.model.TakeLineErrors(), 0);
    EXPECT_EQ(sim.Exchange("010c\r").substr(0, 11), "SEARCHING..") << c.command;
    EXPECT_EQ(sim.model.TakeLineErrors(), 0) << c.command;
  }
}

// The new speed paces the wire: an engine-speed exchange is shorter.
TEST(Elm327SpeedChange, TheWireGoesAtTheNewSpeed) {
  Elm327Driver sim = AtDefaultSpeed();
  sim.Exchange("010c\r");
  const std::int64_t before = sim.model.PollExchangeUs("010C1\r");
  sim.SendAndRun("atbrd08\r", 10 * kMs);
  sim.model.SetHostBaudRate(500000);
  sim.SendAndRun("", 100 * kMs);
  sim.Exchange("\r");
  EXPECT_EQ(sim.model.ByteUs(), 20);
  const std::int64_t after = sim.model.PollExchangeUs("010C1\r");
  EXPECT_LT(after, before - 3 * kMs);
  const std::int64_t sentUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("010C1\r").substr(0, 5), "41 0C");
  EXPECT_LE(sim.nowUs - sentUs, after + 100);
}

// Without the host's CR in the window after the identity the chip is back
// at the old speed, silent: bytes at the new speed are read wrong there.
TEST(Elm327SpeedChange, NoCarriageReturnBringsTheOldSpeedBack) {
  for (bool hostSwitches : {true, false}) {
    Elm327Driver sim = AtDefaultSpeed();
    sim.SendAndRun("atbrd08\r", 10 * kMs);
    if (hostSwitches) sim.model.SetHostBaudRate(500000);
    const std::string identity = sim.SendAndRun("", 300 * kMs);
    EXPECT_EQ(identity.find("ELM327") == std::string::npos, !hostSwitches) << identity;
    EXPECT_EQ(sim.model.BaudRate(), 38400);
    EXPECT_EQ(sim.model.Truth().Exchanges().back().note, "speed-kept");
    if (hostSwitches) {
      EXPECT_EQ(sim.SendAndRun("ati\r", 50 * kMs).find("ELM327"), std::string::npos);
      EXPECT_NE(sim.model.Truth().Exchanges().back().command, "ati");
      sim.model.SetHostBaudRate(38400);
      sim.Exchange("\r");  // ends the garbage in the chip's buffer
    }
    EXPECT_EQ(sim.Exchange("ati\r"), "ELM327 v2.1\r\r>") << hostSwitches;
  }
}

// AT BRT (hh x 5 ms) and the STN's STBRT (ms) set the window.
TEST(Elm327SpeedChange, TheWindowIsSet) {
  struct Case {
    Elm327Config config;
    std::string window;
    std::string change;
  };
  for (const Case& c :
       {Case{{}, "atbrt28\r", "atbrd08\r"},
        Case{{.variant = Elm327Config::Variant::kStn}, "stbrt200\r", "stbr500000\r"}}) {
    Elm327Driver sim = AtDefaultSpeed(c.config);
    EXPECT_EQ(sim.Exchange(c.window), "OK\r\r>");
    sim.SendAndRun(c.change, 10 * kMs);
    sim.model.SetHostBaudRate(500000);
    EXPECT_EQ(sim.SendAndRun("", 180 * kMs), "") << c.window;
    EXPECT_NE(sim.SendAndRun("", 40 * kMs), "") << c.window;
    // The host's CR comes 150 ms after the identity: still within the window.
    EXPECT_EQ(sim.SendAndRun("", 150 * kMs), "");
    EXPECT_EQ(sim.Exchange("\r"), "OK\r\r>") << c.window;
    EXPECT_EQ(sim.model.BaudRate(), 500000);
  }
}

// Clones that refuse, or say OK and never switch; an STN refusing a speed
// it cannot make; a divisor of 0.
TEST(Elm327SpeedChange, RefusalsLeaveTheSpeed) {
  struct Case {
    Elm327Config config;
    std::string command;
    std::string answer;
  };
  using Change = Elm327Config::SpeedChange;
  for (const Case& c : {
           Case{{.variant = Elm327Config::Variant::kClone}, "atbrd08\r", "?\r\r>"},
           Case{{.speedChange = Change::kRefused}, "atbrd08\r", "?\r\r>"},
           Case{{}, "atbrd00\r", "?\r\r>"},
           Case{{.variant = Elm327Config::Variant::kStn}, "stbr8000000\r", "?\r\r>"},
           Case{{.variant = Elm327Config::Variant::kClone, .speedChange = Change::kNoSwitch},
                "atbrd08\r",
                "OK\r"},
       }) {
    Elm327Driver sim = AtDefaultSpeed(c.config);
    EXPECT_EQ(sim.SendAndRun(c.command, 300 * kMs), c.answer) << c.command;
    EXPECT_EQ(sim.model.BaudRate(), 38400) << c.command;
    EXPECT_EQ(sim.Exchange("ati\r").find("ELM327 v"), 0u) << c.command;
  }
}

// ATZ brings the chip back to its own speed; a warm start keeps the new one.
TEST(Elm327SpeedChange, ResetBringsTheDefaultSpeedBack) {
  for (const std::string reset : {"atz\r", "atws\r"}) {
    Elm327Driver sim = AtDefaultSpeed();
    sim.SendAndRun("atbrd08\r", 10 * kMs);
    sim.model.SetHostBaudRate(500000);
    sim.SendAndRun("", 100 * kMs);
    sim.Exchange("\r");
    sim.SendAndRun(reset, 2000 * kMs);
    EXPECT_EQ(sim.model.BaudRate(), reset == "atz\r" ? 38400 : 500000) << reset;
  }
}

// The STN: an ELM327 at reset, told apart by STI and STDI; the banner's
// version can be set for a genuine chip of another version.
TEST(Elm327SpeedChange, StnNamesItselfAndVersionsShow) {
  Elm327Driver stn = AtDefaultSpeed({.variant = Elm327Config::Variant::kStn});
  EXPECT_EQ(stn.Exchange("ati\r"), "ELM327 v1.4b\r\r>");
  EXPECT_EQ(stn.Exchange("sti\r"), "STN1110 v4.0.1\r\r>");
  EXPECT_EQ(stn.Exchange("stdi\r"), "OBDLink r1.7\r\r>");
  Elm327Driver genuine = AtDefaultSpeed({.version = 15});
  EXPECT_EQ(genuine.Exchange("ati\r"), "ELM327 v1.5\r\r>");
  EXPECT_EQ(genuine.Exchange("sti\r"), "?\r\r>");
}

}  // namespace
