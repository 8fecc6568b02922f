/*
 * Checks that a byte sent while the simulated chip is busy makes it give up with STOPPED and a
 * prompt. SendAndRun halts the clock in the middle of a request; Exchange then sends the
 * interrupting byte and runs on to the prompt. A reset is the exception: input during it is
 * dropped.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Elm327Driver.h"

namespace {

const std::regex kSpeedLine("41 0C [0-9A-F]{2} [0-9A-F]{2}\r");

// Connected, echo off, no adaptive timing: 200 ms after each answer.
class BusyElm327 : public testing::Test {
 protected:
  BusyElm327() {
    sim.Connect();
    sim.Exchange("atat0\r");
  }
  Elm327Driver sim;
};

TEST_F(BusyElm327, ByteDuringTheWaitStopsIt) {
  // 50 ms is past the answer line, which is out after about 15 ms, and well inside the 200 ms
  // wait, so no prompt has come yet.
  EXPECT_TRUE(std::regex_match(sim.SendAndRun("010c\r", 50'000), kSpeedLine));
  const std::int64_t sentUs = sim.nowUs;
  EXPECT_EQ(sim.Exchange("x"), "STOPPED\r\r>");
  // The x and the ten bytes of the answer take 11 byte times; sitting out the 200 ms would take
  // hundreds.
  EXPECT_LT(sim.nowUs - sentUs, 20 * sim.model.ByteUs());
  const TruthExchange& e = sim.model.Truth().Exchanges().back();
  EXPECT_EQ(e.note, "interrupted");
  EXPECT_TRUE(e.rpm.has_value());  // its line went out
  // The byte was discarded: the lone CR repeats the request.
  EXPECT_TRUE(std::regex_match(sim.Exchange("\r"), std::regex("41 0C .. ..\r\r>")));
}

TEST_F(BusyElm327, ByteBeforeTheAnswerDropsIt) {
  EXPECT_EQ(sim.SendAndRun("010c\r", 5'000), "");  // the ECU answers at 10 ms
  EXPECT_EQ(sim.Exchange("\r"), "STOPPED\r\r>");
  EXPECT_FALSE(sim.model.Truth().Exchanges().back().rpm.has_value());
}

TEST(Elm327Interrupt, ByteDuringTheSearchLeavesTheBusDown) {
  Elm327Driver sim({.bus = Elm327Config::Bus::kIso9141});
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  EXPECT_EQ(sim.SendAndRun("0105\r", 1'000'000), "SEARCHING...\r");
  EXPECT_EQ(sim.Exchange("x"), "STOPPED\r\r>");
  EXPECT_EQ(sim.Exchange("0105\r"), "SEARCHING...\r41 05 82\r\r>");
}

TEST(Elm327Interrupt, ByteDuringTheBusInitEndsItsLine) {
  Elm327Driver sim({.bus = Elm327Config::Bus::kIso9141});
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  sim.Exchange("atsp3\r");
  EXPECT_EQ(sim.SendAndRun("0105\r", 1'000'000), "BUS INIT: .");
  // The progress dots leave their line open, so a CR closes it before STOPPED.
  EXPECT_EQ(sim.Exchange("x"), "\rSTOPPED\r\r>");
  EXPECT_EQ(sim.Exchange("0105\r"), "BUS INIT: ...OK\r41 05 82\r\r>");
}

TEST(Elm327Interrupt, InputDuringResetIsLost) {
  Elm327Driver sim;
  sim.SendAndRun("atz\r", 100'000);
  EXPECT_EQ(sim.Exchange("ati\r"), "\r\rELM327 v2.1\r\r>");
  EXPECT_EQ(sim.SendAndRun("", 500'000), "");
}

}  // namespace
