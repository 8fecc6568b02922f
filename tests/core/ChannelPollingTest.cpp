// Polling the channels beside engine speed on a CAN car through an ELM327:
// the requests the schedule asks, and the line's own repeats of them, with
// the reading thread running ahead of the window's.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "Elm327SetUp.h"
#include "LogicFixture.h"

namespace {

// A CAN car's answers to the polling requests as the chip formats them
// (spaces on, headers off), the vehicle speed changing with each answer; a
// lone CR repeats the last full request.
class CarAnswers {
 public:
  std::string To(const std::string& request) {
    if (request != "\r") last_ = request;
    ++count_;
    char rpm[8];
    std::snprintf(rpm, sizeof rpm, "%02X %02X", (count_ >> 2) & 0xFF, (count_ << 6) & 0xFF);
    std::string answer = "41 0C " + std::string(rpm) + " ";
    const std::string pid = last_.substr(4, last_.size() > 7 ? 2 : 0);
    if (pid == "0D") answer += "0D " + Hex(count_ % 200) + " ";
    if (pid == "11") answer += "11 FF ";
    if (pid == "0F" || pid == "33" || pid == "05") answer += pid + " 3D ";
    return answer + "\r\r>";
  }
  int count() const { return count_; }

 private:
  static std::string Hex(int byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
  }
  std::string last_;
  int count_ = 0;
};

class ChannelPollingTest : public testing::Test, public LogicFixture {
 protected:
  ChannelPollingTest() { logic.SetChannelsWanted(true); }

  void Answer(const std::string& bytes) { port.Receive(bytes); }

  // An ELM327 on a CAN car with every channel, brought to a proved link.
  void ProveChannelsLink() {
    logic.Connect();
    Answer("atz\r\rELM327 v1.5\r\r>");
    AnswerElm327SetUp(port, {"41 00 08 1A 80 11 ", "41 20 00 00 20 00 "});
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
    port.written.clear();
    port.writes.clear();
  }

  // A fast car: the answer to each request the window's thread writes is
  // read by the line at once, before the loop has armed the line's repeat
  // for it; each answer is then handled in turn, and a request the line
  // wrote itself is answered once the answer before it is handled.
  void PollFastCar(int answers) {
    std::deque<std::pair<std::string, PromptRead>> read;
    auto lineReads = [&](const std::string& request) {
      const std::string answer = car.To(request);
      read.emplace_back(answer, port.ReadOnLine(answer));
    };
    port.onWrite = [&](std::string_view request) {
      EXPECT_EQ(port.writes.size(), static_cast<std::size_t>(car.count()) + 1)
          << "a request written while another was in flight: "
          << (request == "\r" ? "CR" : request);
      lineReads(std::string(request));
    };
    logic.StartCapture();
    while (car.count() <= answers && !read.empty()) {
      const auto [answer, prompt] = read.front();
      read.pop_front();
      port.Deliver(answer, prompt);
      if (!prompt.requestSent.empty()) lineReads(prompt.requestSent);
    }
    port.onWrite = nullptr;
  }

  CarAnswers car;
};

TEST_F(ChannelPollingTest, OneRequestInFlightWhenTheLineRunsAheadOfTheLoop) {
  ProveChannelsLink();
  PollFastCar(200);
  // Every answer stored a sample, each the request's own, and carried the
  // channel the schedule asked.
  const int answered = car.count() - 1;  // the last one is not handled yet
  EXPECT_GE(answered, 200);
  EXPECT_EQ(logic.store().sampleCount, answered);
  ASSERT_EQ(logic.channels().rowCount, answered);
  int speeds = 0;
  int throttles = 0;
  for (int i = 0; i < answered; ++i) {
    const ChannelValues& v = logic.channels().rows[static_cast<std::size_t>(i)].values;
    EXPECT_EQ(v.engineSpeed, ((i + 1) * 64 & 0xFFFF) / 4) << i;
    if (v.vehicleSpeed) {
      EXPECT_EQ(*v.vehicleSpeed, (i + 1) % 200) << i;
      ++speeds;
    }
    if (v.throttle) ++throttles;
  }
  EXPECT_GT(speeds, answered * 2 / 5);
  EXPECT_GT(throttles, answered * 2 / 5);
}

// At the car's own pace the line writes the repeats inside the schedule's
// blocks of one request, and the loop the requests that change.
TEST_F(ChannelPollingTest, TheLineRepeatsTheChannelsRequestsAtTheCarsPace) {
  ProveChannelsLink();
  std::vector<bool> byLoop;
  port.onWrite = [&](std::string_view) {
    byLoop.resize(port.writes.size(), false);
    byLoop.back() = true;
  };
  logic.StartCapture();
  for (int i = 0; i < 200; ++i) {
    const std::size_t before = port.writes.size();
    Answer(car.To(port.writes.back()));
    ASSERT_EQ(port.writes.size(), before + 1) << i;
  }
  port.onWrite = nullptr;
  EXPECT_EQ(logic.store().sampleCount, 200);
  byLoop.resize(port.writes.size(), false);
  std::size_t lineWrites = 0;
  for (std::size_t i = 0; i < port.writes.size(); ++i) {
    if (byLoop[i]) continue;
    ++lineWrites;
    EXPECT_EQ(port.writes[i], "\r") << i;  // the line only ever repeats
  }
  EXPECT_GT(lineWrites, port.writes.size() / 3);
}

}  // namespace
