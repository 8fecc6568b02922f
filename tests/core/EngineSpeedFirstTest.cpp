// Engine speed first, whatever the car: cars whose bitmaps announce what
// they never give, that answer NO DATA to several PIDs in one request, whose
// vehicle speed comes from another ECU answering first, or whose engine
// answers "response pending" first, through an ELM327 on a CAN car.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Elm327SetUp.h"
#include "LogicFixture.h"

namespace {

// A car's answer to one request (without its CR), as the chip prints it
// with spaces on and headers off, the prompt included.
using Car = std::function<std::string(const std::string& request)>;

std::vector<std::string> PidsOf(const std::string& request) {
  std::vector<std::string> pids;
  for (std::size_t i = 2; i + 1 < request.size(); i += 2) {  // a count digit left out
    pids.push_back(request.substr(i, 2));
  }
  return pids;
}

// The engine's bytes for each PID it gives.
std::string EngineBytes(const std::string& pid) {
  if (pid == "0C") return "0C 1A F8 ";
  if (pid == "0D") return "0D 32 ";
  if (pid == "11") return "11 FF ";
  return pid + " 3D ";
}

// The engine gives engine speed; the other PIDs of `gives`, asked alone;
// NO DATA to several PIDs in one request and to everything else.
Car LyingCar(std::vector<std::string> gives) {
  return [gives](const std::string& request) -> std::string {
    const std::vector<std::string> pids = PidsOf(request);
    if (pids.size() != 1) return "NO DATA\r\r>";
    if (pids[0] != "0C" && std::find(gives.begin(), gives.end(), pids[0]) == gives.end()) {
      return "NO DATA\r\r>";
    }
    return "41 " + EngineBytes(pids[0]) + "\r\r>";
  };
}

// Vehicle speed from the gearbox, which answers first; the response count
// of 1 ends a request at the first line.
Car SplitCar() {
  return [](const std::string& request) -> std::string {
    const std::vector<std::string> pids = PidsOf(request);
    if (std::find(pids.begin(), pids.end(), "0D") != pids.end()) return "41 0D 32 \r\r>";
    std::string engine = "41 ";
    for (const std::string& pid : pids) engine += EngineBytes(pid);
    return engine + "\r\r>";
  };
}

class EngineSpeedFirstTest : public testing::Test, public LogicFixture {
 protected:
  EngineSpeedFirstTest() { logic.SetChannelsWanted(true); }

  void Connect(const std::vector<std::string>& bitmaps) {
    logic.Connect();
    port.Receive("atz\r\rELM327 v1.5\r\r>");
    AnswerElm327SetUp(port, bitmaps);
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
    port.written.clear();
    port.writes.clear();
  }

  // Each request answered by the car, a lone CR as the last full request
  // again, for that many exchanges; returns the requests that asked engine
  // speed.
  int Poll(const Car& car, int exchanges) {
    logic.StartCapture();
    int askedSpeed = 0;
    std::string last;
    for (int i = 0; i < exchanges; ++i) {
      EXPECT_EQ(port.writes.size(), 1u) << "exchange " << i;
      if (port.writes.empty()) break;
      const std::string written = port.writes.back();
      port.writes.clear();
      if (written != "\r") last = written.substr(0, written.size() - 1);
      if (PidsOf(last).front() == "0C") ++askedSpeed;
      requests.push_back(last);
      port.Receive(car(last));
    }
    return askedSpeed;
  }

  std::size_t Count(const std::string& start) const {
    return static_cast<std::size_t>(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const std::string& l) { return l.starts_with(start); }));
  }

  std::vector<std::string> requests;
};

// The car: 41 00 BE 3F A8 13 announces vehicle speed, throttle,
// intake air and coolant; it gives none of them, and NO DATA to every
// request of several PIDs.
TEST_F(EngineSpeedFirstTest, LyingCarRecordsEngineSpeedInEveryExchangeThatAskedIt) {
  Connect({"41 00 BE 3F A8 13 ", "41 20 00 00 00 00 "});
  ASSERT_EQ(Count("Voies enregistrées : régime moteur, vitesse, papillon, air admis, liquide"), 1u);
  const int askedSpeed = Poll(LyingCar({}), 400);
  EXPECT_EQ(logic.store().sampleCount, askedSpeed - 2);  // the two requests of several PIDs
  EXPECT_GT(askedSpeed, 380);
  EXPECT_EQ(Count("Le véhicule ne répond pas à plusieurs PID dans une requête"), 1u);
  for (const char* channel : {"vitesse", "papillon", "air admis", "liquide de refroidissement"}) {
    EXPECT_EQ(
        Count(std::string("Voie abandonnée : ") + channel + " (le véhicule ne la donne pas)."), 1u)
        << channel;
  }
  // Each refusal logged once, every one counted.
  EXPECT_EQ(Count("Le calculateur ne fournit pas cette donnée"), 1u);
  logic.StopCapture();
  EXPECT_EQ(Count("Capture : " + std::to_string(logic.store().sampleCount) + " échantillons"), 1u);
  EXPECT_EQ(
      std::count_if(log.lines.begin(), log.lines.end(),
                    [](const std::string& l) { return l.find("14 réponses rejetées") != l.npos; }),
      1);
  // Then engine speed alone.
  EXPECT_TRUE(std::all_of(requests.end() - 100, requests.end(),
                          [](const std::string& r) { return r == "010C1"; }));
}

// A car that gives coolant asked alone keeps it; the channels it lacks go.
TEST_F(EngineSpeedFirstTest, LyingCarKeepsTheChannelItGivesAlone) {
  Connect({"41 00 BE 3F A8 13 ", "41 20 00 00 00 00 "});
  const int askedSpeed = Poll(LyingCar({"05"}), 400);
  EXPECT_EQ(logic.store().sampleCount, askedSpeed - 2);
  EXPECT_EQ(Count("Voie abandonnée : liquide de refroidissement"), 0u);
  int coolant = 0;
  for (int i = 0; i < logic.channels().rowCount; ++i) {
    if (logic.channels().rows[static_cast<std::size_t>(i)].values.coolant) ++coolant;
  }
  EXPECT_GT(coolant, 10);
}

// Headers off, the gearbox's bitmap first (vehicle speed), then the
// engine's: every ECU's counts, the throttle is kept, and vehicle speed,
// which another ECU gives, is asked alone so that its answer never takes
// the engine's place under the response count.
TEST_F(EngineSpeedFirstTest, SplitCarAsksTheOtherEcusChannelAlone) {
  Connect({"41 00 00 08 00 00 \r41 00 BE 3F B8 13 ", "41 20 00 00 00 00 "});
  EXPECT_EQ(Count("Voies enregistrées : régime moteur, vitesse, papillon, air admis, liquide de "
                  "refroidissement."),
            1u);
  EXPECT_EQ(Count("Voies d'un autre calculateur, demandées seules : vitesse."), 1u);
  const int askedSpeed = Poll(SplitCar(), 400);
  EXPECT_EQ(logic.store().sampleCount, askedSpeed);
  EXPECT_GT(askedSpeed, 300);
  int speeds = 0;
  int throttles = 0;
  for (int i = 0; i < logic.channels().rowCount; ++i) {
    const ChannelValues& v = logic.channels().rows[static_cast<std::size_t>(i)].values;
    if (v.vehicleSpeed) ++speeds;
    if (v.throttle) ++throttles;
  }
  EXPECT_GE(speeds, 30);  // one request in twelve
  EXPECT_GT(throttles, 300);
  EXPECT_EQ(Count("Voie abandonnée"), 0u);
  EXPECT_EQ(Count("Le véhicule"), 0u);
}

// "7F 01 78": the engine asks for time, then answers; the answer is taken.
TEST_F(EngineSpeedFirstTest, ResponsePendingThenTheAnswerIsTheAnswer) {
  Connect({"41 00 00 18 00 00 "});
  const int askedSpeed = Poll(
      [](const std::string& request) {
        return "7F 01 78 \r41 " +
               std::string(PidsOf(request).size() > 1 ? "0C 1A F8 0D 32 " : "0C 1A F8 ") + "\r\r>";
      },
      50);
  EXPECT_EQ(logic.store().sampleCount, askedSpeed);
  EXPECT_EQ(askedSpeed, 50);
  EXPECT_EQ(Count("Le véhicule"), 0u);
  EXPECT_EQ(Count("Arrivée de données"), 0u);
}

}  // namespace
