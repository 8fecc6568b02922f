#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "EventLoop.h"
#include "QtTestMain.h"
#include "platform/PortList.h"
#include "platform/SimulatedSerialPort.h"

namespace {

class RecordingEvents : public SerialPortEvents {
 public:
  void Opened() override { events.push_back("open"); }
  void Closed() override { events.push_back("close"); }
  void BytesReceived(std::string_view bytes) override { received += bytes; }
  void PromptReceived(const PromptRead&) override {
    answers.push_back(std::exchange(received, {}));
    if (onFlag) onFlag();
  }
  void LineError() override { events.push_back("error"); }
  void Lost(std::string_view) override { events.push_back("lost"); }

  std::vector<std::string> events;
  std::vector<std::string> answers;
  std::string received;
  std::function<void()> onFlag;
};

class SimulatedPort : public testing::Test {
 protected:
  explicit SimulatedPort(ScenarioKind kind = ScenarioKind::kNormal)
      : port(SimScenario{.kind = kind}, SimTiming::Link()) {
    port.SetEvents(&events);
  }
  // Sends a command and waits for its answer.
  std::string Exchange(std::string_view command) {
    const std::size_t before = events.answers.size();
    port.WriteStr(command);
    if (!RunUntil([&] { return events.answers.size() > before; })) return "(no answer)";
    return events.answers.back();
  }

  RecordingEvents events;
  SimulatedSerialPort port;
};

TEST_F(SimulatedPort, OpensAndAnswersTheDialogue) {
  port.Open(PortList::kElm323Simulator);
  ASSERT_EQ(events.events, std::vector<std::string>{"open"});
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(Exchange("atz\r"), "atz\r\r\rELM323 v2.0\r\r>");
  EXPECT_EQ(Exchange("ate0\r"), "ate0\rOK\r\r>");
  EXPECT_EQ(Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
  EXPECT_EQ(port.Model().Truth().Exchanges().size(), 3u);
}

TEST_F(SimulatedPort, CloseDropsPendingOutputAndRefusesWrites) {
  port.Open(PortList::kElm323Simulator);
  port.WriteStr("atz\r");
  port.Close();
  EXPECT_EQ(events.events, (std::vector<std::string>{"open", "close"}));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_THROW(port.WriteStr("ati\r"), PortError);
  RunFor(50);
  port.Open(PortList::kElm323Simulator);
  RunFor(50);
  EXPECT_TRUE(events.answers.empty());
  EXPECT_EQ(events.received, "");
  EXPECT_EQ(Exchange("ati\r"), "ati\rELM323 v2.0\r\r>");
}

class NoisySimulatedPort : public SimulatedPort {
 protected:
  NoisySimulatedPort() : SimulatedPort(ScenarioKind::kNoisy) {}
};

TEST_F(NoisySimulatedPort, LineErrorsReachThePort) {
  port.Open(PortList::kElm323Simulator);
  Exchange("ate0\r");
  Exchange("010c\r");
  events.onFlag = [this] { port.WriteStr("\r"); };
  port.WriteStr("\r");
  const auto lineErrorSent = [this] {
    const auto& all = port.Model().Truth().Exchanges();
    return std::any_of(all.begin(), all.end(),
                       [](const TruthExchange& e) { return e.note == "line-error"; });
  };
  ASSERT_TRUE(RunUntil(lineErrorSent, 5000));
  EXPECT_TRUE(RunUntil([this] {
    return std::find(events.events.begin(), events.events.end(), "error") != events.events.end();
  }));
}

}  // namespace

int main(int argc, char** argv) {
  return RunQtTests(argc, argv);
}
