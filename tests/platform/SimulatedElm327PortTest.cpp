// The in-process ELM327 behind the port list's "Simulateur ELM327": the
// host's line speed reaches the model, as on a real serial line.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "EventLoop.h"
#include "RecordingEvents.h"
#include "platform/PortList.h"
#include "platform/SimulatedSerialPort.h"
#include "sim/elm327/Elm327Model.h"

namespace {

class SimulatedElm327PortTest : public testing::Test {
 protected:
  SimulatedElm327PortTest() { port.SetEvents(&events); }

  // Sends a command and waits for its prompt.
  std::string Exchange(std::string_view command) {
    const std::size_t before = events.answers.size();
    port.WriteStr(command);
    if (!RunUntil([&] { return events.answers.size() > before; })) return "(no answer)";
    return events.answers.back();
  }
  bool ModelIdle() const { return port.Model().NextEventUs() == SimulatedInterface::kNever; }

  RecordingEvents events;
  SimulatedSerialPort port{std::make_unique<Elm327Model>(SimScenario{}, Elm327Config{})};
};

TEST_F(SimulatedElm327PortTest, AnswersTheResetWithItsBannerAtItsSpeed) {
  port.Open(PortList::kElm327Simulator, PortSettings{38400});
  EXPECT_EQ(Exchange("atz\r"), "atz\r\r\rELM327 v2.1\r\r>");
  EXPECT_EQ(std::count(events.events.begin(), events.events.end(), "error"), 0);
}

TEST_F(SimulatedElm327PortTest, WrongSpeedGarblesUntilTheLineIsSetRight) {
  port.Open(PortList::kElm327Simulator, PortSettings{9600});
  port.WriteStr("atz\r");
  ASSERT_TRUE(RunUntil([&] { return ModelIdle(); }, 5000));
  RunFor(20);  // the last wake-up
  EXPECT_EQ(events.received.find("ELM327"), std::string::npos) << events.received;
  EXPECT_TRUE(events.answers.empty());
  port.SetBaudRate(38400);  // the speed search's next try
  Exchange("\r");           // ends whatever the garbled bytes began
  EXPECT_EQ(Exchange("atz\r"), "atz\r\r\rELM327 v2.1\r\r>");
}

}  // namespace
