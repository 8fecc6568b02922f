// The live vehicle speed and throttle across connections: what a link's
// answers bring is shown, what it does not record shows nothing, and a new
// connection starts with nothing shown.

#include <gtest/gtest.h>

#include "Elm327SetUp.h"
#include "LogicFixture.h"

namespace {

const char kSpeed[] = "41 0C 1A F8\r\r>";

class LiveValuesTest : public testing::Test, public LogicFixture {
 protected:
  LiveValuesTest() { logic.SetChannelsWanted(true); }

  // An ELM327 clone on CAN brought to a proved link; the car's first bitmap
  // announces engine speed, vehicle speed and throttle.
  void ProveElm327Link() {
    logic.Connect();
    port.Receive("atz\r\rELM327 v1.5\r\r>");
    AnswerElm327SetUp(port, {"41 00 00 18 80 00"});
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
  }
};

TEST_F(LiveValuesTest, EachShownAsItComesTheOtherKept) {
  ProveElm327Link();
  ASSERT_TRUE(logic.link().channels && logic.link().channels->vehicleSpeed &&
              logic.link().channels->throttle);
  logic.Observe();
  const int before = view.liveShown;
  port.Receive("41 0C 1A F8 0D 34\r\r>");
  EXPECT_EQ(view.live.vehicleSpeed, 52);
  EXPECT_FALSE(view.live.throttle);  // none read yet: nothing shown
  port.Receive("41 0C 1B 00 11 DE\r\r>");
  EXPECT_EQ(view.live.vehicleSpeed, 52);
  ASSERT_TRUE(view.live.throttle);
  EXPECT_NEAR(*view.live.throttle, 87.06, 0.01);
  port.Receive(kSpeed);
  EXPECT_EQ(view.liveShown - before, 2);  // once per answer that carried one
  EXPECT_EQ(view.rpm, 1726);
}

TEST_F(LiveValuesTest, NewConnectionShowsNothingUntilItsAnswersBringIt) {
  ProveElm327Link();
  logic.Observe();
  port.Receive("41 0C 1A F8 0D 34 11 DE\r\r>");
  ASSERT_EQ(view.live.vehicleSpeed, 52);
  logic.Disconnect();
  // Engine speed alone ("Régime seul") on the next connection.
  logic.SetChannelsWanted(false);
  logic.Connect();
  EXPECT_FALSE(view.live.vehicleSpeed);
  EXPECT_FALSE(view.live.throttle);
  logic.ForceReady();
  logic.Observe();
  const int shown = view.liveShown;
  port.Receive(kSpeed);
  port.Receive(kSpeed);
  EXPECT_EQ(view.liveShown, shown);
  EXPECT_FALSE(view.live.vehicleSpeed);
  EXPECT_EQ(view.rpm, 1726);
}

}  // namespace
