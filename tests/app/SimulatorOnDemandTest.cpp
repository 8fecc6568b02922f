// A simulated interface in the port list is built the first time it is
// opened, and kept from then on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "app/SimulatorOnDemand.h"
#include "sim/car/SimScenario.h"
#include "sim/elm323/SimTiming.h"

namespace {

// Status events go in arrival order into one list, received bytes into a separate string, so a
// test can compare the exact event sequence however the answer is cut into chunks.
class RecordedEvents : public SerialPortEvents {
 public:
  void Opened() override { seen.push_back("opened"); }
  void Closed() override { seen.push_back("closed"); }
  void BytesReceived(std::string_view bytes) override { received += bytes; }
  void PromptReceived(const PromptRead&) override { seen.push_back("prompt"); }
  void LineError() override { seen.push_back("line error"); }
  void Lost(std::string_view) override { seen.push_back("lost"); }

  std::vector<std::string> seen;
  std::string received;
};

class SimulatorOnDemandTest : public testing::Test {
 protected:
  // The factory counts its own calls through the captured this, so built tells how many simulators
  // were made.
  SimulatorOnDemand port{[this] {
    ++built;
    return std::make_unique<SimulatedSerialPort>(SimScenario{}, SimTiming::Realistic());
  }};
  int built = 0;
  RecordedEvents events;
  std::vector<bool> transmitLamp;
};

TEST_F(SimulatorOnDemandTest, NothingButAnOpenBuildsTheSimulator) {
  port.SetEvents(&events);
  port.SetLamps([](bool) {}, [this](bool on) { transmitLamp.push_back(on); });
  EXPECT_FALSE(port.IsOpen());
  // Closing a port that was never opened must neither build a simulator nor report "closed".
  port.Close();
  EXPECT_EQ(built, 0);
  EXPECT_TRUE(events.seen.empty());
}

TEST_F(SimulatorOnDemandTest, TheFirstOpenBuildsItWithTheEventsAndLampsGivenBefore) {
  port.SetEvents(&events);
  port.SetLamps([](bool) {}, [this](bool on) { transmitLamp.push_back(on); });
  port.Open("Simulateur ELM323");
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(port.IsOpen());
  // No event loop has run yet, so "opened" must be reported from within Open itself, exactly once.
  EXPECT_EQ(events.seen, std::vector<std::string>{"opened"});
  port.WriteStr("atz\r");
  EXPECT_EQ(transmitLamp, std::vector<bool>{true});
  // The ELM323 ends an answer with the prompt '>', so once it is there the version text before it
  // has arrived whole.
  ASSERT_TRUE(RunUntil([&] { return events.received.find('>') != std::string::npos; }, 5000))
      << "the simulated ELM323 did not answer: " << events.received;
  EXPECT_NE(events.received.find("ELM323"), std::string::npos) << events.received;
}

// The interface stays powered between a close and the next open: the same one answers.
TEST_F(SimulatorOnDemandTest, ReopenedItIsTheSameSimulator) {
  port.SetEvents(&events);
  port.Open("Simulateur ELM323");
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  port.Open("Simulateur ELM323");
  EXPECT_EQ(built, 1);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"opened", "closed", "opened"}));
}

TEST_F(SimulatorOnDemandTest, EventsChangedAfterTheBuildReachTheSimulator) {
  port.SetEvents(&events);
  port.Open("Simulateur ELM323");
  RecordedEvents later;
  // The simulator already exists here, so the new receiver must replace the old one inside it:
  // "closed" goes to later alone, and events keeps only "opened".
  port.SetEvents(&later);
  port.Close();
  EXPECT_EQ(later.seen, std::vector<std::string>{"closed"});
  EXPECT_EQ(events.seen, std::vector<std::string>{"opened"});
}

}  // namespace
