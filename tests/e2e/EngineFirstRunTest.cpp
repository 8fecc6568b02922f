// Whole runs on the simulator's awkward cars, the port picked from the list:
// engine speed is recorded in every exchange that asked for it, whatever
// the car does with the other channels, and the line stays in step when the
// chip answers later than the deadline and its grace.

#include <algorithm>

#include "WindowSession.h"

namespace {

class EngineFirstRunTest : public WindowSession {
 protected:
  const Obd2Vantrel& logic = form.Logic();

  std::unique_ptr<SimProcess> StartCar(std::vector<std::string> options) {
    options.insert(options.begin(), {"--family", "elm327", "--baud", "38400"});
    return StartSim(options);
  }

  // Connects to the device picked from the list and records that many samples.
  bool Record(SimProcess& sim, int samples, int timeoutMs = 30000) {
    ChooseDevice(sim.DevicePath());
    Click("btConn");
    if (!RunUntil([&] { return Phase() == LinkPhase::kReady; }, 20000)) return false;
    return Capture([&] { return SampleCount() >= samples; }, timeoutMs);
  }

  // The truth's exchanges that asked engine speed and got none, but those
  // of several PIDs before the schedule turned to one PID a request.
  static int EngineSpeedLost(const std::vector<TruthRecord>& truth, int several) {
    int lost = 0;
    for (const TruthRecord& r : truth) {
      if (!r.command.starts_with("010c") || r.rpm >= 0) continue;
      if (r.command.size() > 5 && several-- > 0) continue;
      if (r.note != "interrupted") ++lost;  // "Stopper" may cut the last one
    }
    return lost;
  }

  int Lines(const std::string& start) {
    const QStringList& lines = LogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const QString& l) {
      return l.startsWith(QString::fromStdString(start));
    }));
  }
};

// Its bitmap announces vehicle speed, throttle, intake air and coolant,
// which it never gives; NO DATA (after the chip's timeout) to every request
// of several PIDs. Engine speed is recorded; those channels are dropped,
// each said once; barometric pressure, which it gives, is kept.
TEST_F(EngineFirstRunTest, LyingCarRecordsEngineSpeed) {
  auto sim = StartCar({"--lies", "0d,11,0f,05", "--multi-pid", "silent"});
  ASSERT_TRUE(Record(*sim, 300));
  EXPECT_EQ(Lines("Le véhicule ne répond pas à plusieurs PID dans une requête"), 1);
  for (const char* channel : {"vitesse", "papillon", "air admis", "liquide de refroidissement"}) {
    EXPECT_EQ(Lines(std::string("Voie abandonnée : ") + channel), 1) << channel;
  }
  EXPECT_EQ(Lines("Voie abandonnée : pression"), 0);
  EXPECT_LE(Lines("Le calculateur ne fournit pas cette donnée"), 1);
  sim->Stop();
  const std::vector<TruthRecord> truth = sim->Truth();
  EXPECT_EQ(EngineSpeedLost(truth, 2), 0);
  const long baro = std::count_if(truth.begin(), truth.end(),
                                  [](const TruthRecord& r) { return r.baroKpa.has_value(); });
  EXPECT_GT(baro, 0);
  EXPECT_TRUE(errors.empty());
}

// Vehicle speed from the gearbox, which answers first: asked on its own, so
// that the response count never ends a request before the engine's answer.
TEST_F(EngineFirstRunTest, SplitCarRecordsEngineSpeedAndVehicleSpeed) {
  auto sim = StartCar({"--speed-ecu", "second"});
  ASSERT_TRUE(Record(*sim, 300));
  EXPECT_EQ(Lines("Voies d'un autre calculateur, demandées seules : vitesse."), 1);
  EXPECT_EQ(Lines("Voie abandonnée"), 0);
  EXPECT_EQ(Lines("Le véhicule"), 0);
  int speeds = 0;
  int throttles = 0;
  for (int i = 0; i < logic.channels().rowCount; ++i) {
    const ChannelValues& v = logic.channels().rows[static_cast<std::size_t>(i)].values;
    speeds += v.vehicleSpeed.has_value();
    throttles += v.throttle.has_value();
  }
  EXPECT_GT(speeds, 300 / 16);  // one request in twelve
  EXPECT_GT(throttles, 300 / 2);
  sim->Stop();
  EXPECT_EQ(EngineSpeedLost(sim->Truth(), 0), 0);
  EXPECT_TRUE(errors.empty());
}

struct LateRow {
  const char* name;
  std::vector<std::string> options;
  bool channels;
};

class EngineFirstLateTest : public EngineFirstRunTest,
                            public testing::WithParamInterface<LateRow> {};

// The 30th engine-speed answer comes seconds late, past the deadline and
// the grace, or its prompt alone comes 1.5 s after its data line (the
// answer taken without it): a lone CR brings the line back in step and
// polling goes on, with no storm of interrupted requests.
TEST_P(EngineFirstLateTest, LineComesBackInStep) {
  form.Logic().SetChannelsWanted(GetParam().channels);
  auto sim = StartCar(GetParam().options);
  ASSERT_TRUE(Record(*sim, 300, 40000)) << SampleCount() << " samples";
  EXPECT_LE(Lines("L'interface a interrompu la requête"), 2);
  sim->Stop();
  const std::vector<TruthRecord> truth = sim->Truth();
  const long interrupted = std::count_if(
      truth.begin(), truth.end(), [](const TruthRecord& r) { return r.note == "interrupted"; });
  EXPECT_LE(interrupted, 2);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Chips, EngineFirstLateTest,
    testing::Values(
        LateRow{"Late2500", {"--late-answer", "30", "--late-ms", "2500"}, false},
        LateRow{"Late2500Channels", {"--late-answer", "30", "--late-ms", "2500"}, true},
        LateRow{"Late5000Channels", {"--late-answer", "30", "--late-ms", "5000"}, true},
        LateRow{"LatePrompt1500", {"--late-prompt", "30", "--late-ms", "1500"}, false},
        LateRow{"LatePrompt1500Channels", {"--late-prompt", "30", "--late-ms", "1500"}, true}),
    [](const testing::TestParamInfo<LateRow>& info) { return info.param.name; });

}  // namespace
