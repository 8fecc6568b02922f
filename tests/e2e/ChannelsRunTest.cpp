// Whole runs on a simulated CAN car recording the channels besides engine
// speed: each exchange's values equal the simulator's truth; a car refusing
// several PIDs and a car lacking some are each said in one line.

#include <cmath>

#include "WindowSession.h"
#include "journal/RunReader.h"

namespace {

// Records a run from a simulated car through the window, then compares the kept rows with the
// simulator's own record, exchange by exchange. The comparison needs the run finished, because it
// first finds where the rows start in that record.
class ChannelsRunTest : public WindowSession {
 protected:
  // Long enough for the labels to show the last answers, on a busy machine too.
  static constexpr int kShownMs = 500;

  // Read-only view for the checks; a test that changes a setting goes through form.Logic().
  const Obd2Vantrel& logic = form.Logic();

  std::unique_ptr<SimProcess> StartCar(std::vector<std::string> options) {
    // Put in front of the case's own options; the vector is taken by value, so the caller's list
    // stays as it was.
    options.insert(options.begin(), {"--family", "elm327", "--baud", "38400"});
    return StartSim(options);
  }

  // Connects to the device picked from the list and records that many samples.
  bool Record(SimProcess& sim, int samples) {
    ChooseDevice(sim.DevicePath());
    Click("btConn");
    if (!RunUntil([&] { return Phase() == LinkPhase::kReady; }, 20000)) return false;
    Click("btDemAcq");
    // Kept rather than returned at once, so that a run too short is still stopped before the
    // failure is told.
    const bool reached = RunUntil([&] { return SampleCount() >= samples; }, 30000);
    Click("btStopAcq");
    // The wait stands first in the condition: it runs even when the samples were not reached.
    return RunUntil([&] { return Phase() == LinkPhase::kReady; }) && reached;
  }

  // The truth's exchanges that carried a channel.
  static std::vector<TruthRecord> ChannelExchanges(SimProcess& sim) {
    // Stopped first, so that the record gains nothing more while it is read.
    sim.Stop();
    std::vector<TruthRecord> kept;
    for (const TruthRecord& r : sim.Truth()) {
      // A missing engine speed is a negative number, while the other channels are empty optionals.
      // Exchanges without any channel are dropped because no kept row stands for them.
      const bool any =
          r.rpm >= 0 || r.speedKmh || r.throttlePct || r.intakeAirC || r.baroKpa || r.coolantC;
      if (any) kept.push_back(r);
    }
    return kept;
  }

  // Engine speed is kept cut down, not rounded: a truth of 2345.75 must be kept as 2345. A
  // negative truth demands an empty value.
  static bool SameRpm(const std::optional<int>& kept, double truth) {
    return kept ? truth >= 0 && *kept == static_cast<int>(std::floor(truth)) : truth < 0;
  }

  // Whole-number channels are kept rounded, so 27.4 matches 27. Presence must agree too: a value
  // on one side only is a mismatch, and two empty ones are equal.
  static bool Same(const std::optional<int>& kept, const std::optional<double>& truth) {
    return kept.has_value() == truth.has_value() && (!kept || *kept == std::lround(*truth));
  }
  // For channels kept with decimals, a difference under 0.05 is let through.
  static bool Same(const std::optional<double>& kept, const std::optional<double>& truth) {
    return kept.has_value() == truth.has_value() && (!kept || std::abs(*kept - *truth) < 0.05);
  }

  // Where the kept rows' engine speeds run as the truth's, or -1.
  int Offset(const std::vector<TruthRecord>& truth) const {
    // Slides the kept rows along the truth and returns the first place where all of them fit: 200
    // rows against 230 exchanges try offsets 0 to 30. Pressure and coolant are left out here, so a
    // wrong one is reported with its row by ExpectTruthChannels instead of as a missing offset.
    const ChannelStore& c = logic.channels();
    for (std::size_t offset = 0; offset + static_cast<std::size_t>(c.rowCount) <= truth.size();
         ++offset) {
      bool same = true;
      for (int i = 0; i < c.rowCount && same; ++i) {
        const ChannelValues& v = c.rows[static_cast<std::size_t>(i)].values;
        const TruthRecord& t = truth[offset + static_cast<std::size_t>(i)];
        same = SameRpm(v.engineSpeed, t.rpm) && Same(v.vehicleSpeed, t.speedKmh) &&
               Same(v.throttle, t.throttlePct) && Same(v.intakeAir, t.intakeAirC);
      }
      if (same) return static_cast<int>(offset);
    }
    return -1;
  }

  // Every kept row's channels equal the truth's for the same exchange; how
  // many rows carried each channel.
  std::array<int, 5> ExpectTruthChannels(SimProcess& sim) {
    const std::vector<TruthRecord> truth = ChannelExchanges(sim);
    const int offset = Offset(truth);
    // EXPECT and an early return, since ASSERT cannot be used in a function that returns a value.
    // The counts are then all zero.
    EXPECT_GE(offset, 0) << "no run of the truth matches the kept rows";
    std::array<int, 5> carried{};
    if (offset < 0) return carried;
    const ChannelStore& c = logic.channels();
    for (int i = 0; i < c.rowCount; ++i) {
      const ChannelValues& v = c.rows[static_cast<std::size_t>(i)].values;
      const TruthRecord& t = truth[static_cast<std::size_t>(offset + i)];
      EXPECT_TRUE(Same(v.vehicleSpeed, t.speedKmh)) << "row " << i;
      EXPECT_TRUE(Same(v.throttle, t.throttlePct)) << "row " << i;
      EXPECT_TRUE(Same(v.intakeAir, t.intakeAirC)) << "row " << i;
      EXPECT_TRUE(Same(v.baro, t.baroKpa)) << "row " << i;
      EXPECT_TRUE(Same(v.coolant, t.coolantC)) << "row " << i;
      // Each has_value adds 0 or 1. The order is speed, throttle, intake air, pressure, coolant,
      // and callers index by it.
      carried[0] += v.vehicleSpeed.has_value();
      carried[1] += v.throttle.has_value();
      carried[2] += v.intakeAir.has_value();
      carried[3] += v.baro.has_value();
      carried[4] += v.coolant.has_value();
    }
    return carried;
  }
};

TEST_F(ChannelsRunTest, CanCarRecordsEveryChannelAsTheTruth) {
  auto sim = StartCar({"--intake-c", "27", "--baro-kpa", "97"});
  ASSERT_TRUE(Record(*sim, 200));
  EXPECT_TRUE(Logged(
      "Voies enregistrées : régime moteur, vitesse, papillon, air admis, pression atmosphérique, "
      "liquide de refroidissement."));
  EXPECT_EQ(logic.channels().rowCount, logic.store().sampleCount);  // rpm in every request
  const std::array<int, 5> carried = ExpectTruthChannels(*sim);
  for (int n : carried) EXPECT_GT(n, 0);
  // Speed and throttle are the frequent channels: with 200 samples, more than 150 values between
  // them.
  EXPECT_GT(carried[0] + carried[1], logic.store().sampleCount * 3 / 4);
  EXPECT_TRUE(errors.empty());

  // The kept journal: format 2 with every channel's column, its lines the
  // exchanges above, so the truth's.
  const RunRead journal = ReadRunFile(logic.journal().path());
  ASSERT_FALSE(journal.fault) << journal.fault->line << ": " << journal.fault->fault;
  const RecordedChannels& columns = journal.recorded;
  EXPECT_TRUE(columns.vehicleSpeed && columns.throttle && columns.intakeAir && columns.baro &&
              columns.coolant);
  const ChannelStore& kept = logic.channels();
  // Fatal on a difference, as the loop below uses one index for the journal, the kept rows and the
  // truth.
  ASSERT_EQ(static_cast<int>(journal.channels.size()), kept.rowCount);
  EXPECT_EQ(static_cast<int>(journal.samples.size()), logic.store().sampleCount);
  const std::vector<TruthRecord> truth = ChannelExchanges(*sim);
  const int offset = Offset(truth);
  ASSERT_GE(offset, 0);
  for (std::size_t i = 0; i < journal.channels.size(); ++i) {
    const ChannelStore::Row& row = journal.channels[i];
    const TruthRecord& t = truth[static_cast<std::size_t>(offset) + i];
    // Compared exactly: the time must come back from the journal's text as the very value in
    // memory.
    EXPECT_EQ(row.Time, kept.rows[i].Time) << "line " << i;
    EXPECT_TRUE(SameRpm(row.values.engineSpeed, t.rpm)) << "line " << i;
    EXPECT_TRUE(Same(row.values.vehicleSpeed, t.speedKmh)) << "line " << i;
    EXPECT_TRUE(Same(row.values.throttle, t.throttlePct)) << "line " << i;
    EXPECT_TRUE(Same(row.values.intakeAir, t.intakeAirC)) << "line " << i;
    EXPECT_TRUE(Same(row.values.baro, t.baroKpa)) << "line " << i;
    EXPECT_TRUE(Same(row.values.coolant, t.coolantC)) << "line " << i;
  }
  // Beside the gauge: the last vehicle speed and throttle the truth sent.
  std::optional<double> lastSpeed;
  // Each is carried by some exchanges only, so the last one present is sought over the whole run,
  // not read from its final row.
  std::optional<double> lastThrottle;
  for (std::size_t i = 0; i < journal.channels.size(); ++i) {
    const TruthRecord& t = truth[static_cast<std::size_t>(offset) + i];
    if (t.speedKmh) lastSpeed = t.speedKmh;
    if (t.throttlePct) lastThrottle = t.throttlePct;
  }
  ASSERT_TRUE(lastSpeed && lastThrottle);
  const QString speed = QString::number(std::lround(*lastSpeed)) + " km/h";
  const QString throttle = "Papillon " + QString::number(std::lround(*lastThrottle)) + " %";
  auto* speedLabel = Control<QLabel>("lbSpeed");
  auto* throttleLabel = Control<QLabel>("lbThrottle");
  // The labels may lag behind the recording, hence a wait rather than a single look.
  EXPECT_TRUE(RunUntil([&] {
    return speedLabel->text() == speed && throttleLabel->text() == throttle;
  })) << speedLabel->text().toStdString()
      << " / " << throttleLabel->text().toStdString() << ", the truth's " << speed.toStdString()
      << " / " << throttle.toStdString();
  // The summary's figures come from the options given to the car: 97 kPa is said as 970 hPa,
  // beside 27 °C.
  bool summaryWithAir = false;
  for (const QString& line : LogLines()) {
    summaryWithAir = summaryWithAir || (line.startsWith("Capture : ") &&
                                        line.endsWith(QString::fromUtf8(", air 27 °C, 970 hPa.")));
  }
  EXPECT_TRUE(summaryWithAir);
}

TEST_F(ChannelsRunTest, ChannelsOffRecordEngineSpeedAlone) {
  // Set before Record connects, so that the whole session runs without the other channels.
  form.Logic().SetChannelsWanted(false);
  auto sim = StartCar({});
  ASSERT_TRUE(Record(*sim, 100));
  EXPECT_EQ(LogLines().count("Régime seul : les autres voies ne sont pas demandées."), 1);
  for (const QString& line : LogLines()) EXPECT_FALSE(line.startsWith("Voies enregistrées"));
  for (const TruthRecord& r : sim->Truth()) {
    // Looks at the simulator's side: speed and throttle must not be asked for at all, which an
    // empty store alone would not show.
    EXPECT_FALSE(r.speedKmh || r.throttlePct) << r.command;
  }
  // Waiting for an empty label would succeed at once; a fixed delay gives an unwanted value the
  // time to appear.
  RunFor(kShownMs);
  EXPECT_EQ(Control<QLabel>("lbSpeed")->text(), "");
  EXPECT_EQ(Control<QLabel>("lbThrottle")->text(), "");
}

// One simulated car and what the window must say of it. The name becomes part of the test's name,
// and the line must equal a whole log line.
struct FaultRow {
  const char* name;
  std::vector<std::string> options;
  std::string line;
  bool speedRead;  // the vehicle speed shown beside the gauge
};

// WithParamInterface adds only the parameter, because the fixture already descends from
// testing::Test.
class ChannelsFaultTest : public ChannelsRunTest, public testing::WithParamInterface<FaultRow> {};

TEST_P(ChannelsFaultTest, SaidOnceAndTheRunGoesOn) {
  auto sim = StartCar(GetParam().options);
  ASSERT_TRUE(Record(*sim, 150));
  EXPECT_EQ(LogLines().count(QString::fromStdString(GetParam().line)), 1);
  // The counts are ignored, since a car may lack a channel; a channel empty on both sides passes.
  ExpectTruthChannels(*sim);
  RunFor(kShownMs);
  EXPECT_EQ(Control<QLabel>("lbSpeed")->text().endsWith(" km/h"), GetParam().speedRead);
  // With the check above, the label is either a speed with its unit or blank, never a unit or dash
  // left alone for a car without speed.
  EXPECT_EQ(Control<QLabel>("lbSpeed")->text().isEmpty(), !GetParam().speedRead);
}

// A refusal and a partial answer end in the same fallback, one PID per request, but are said
// differently. PIDs 0d and 33 are vehicle speed and barometric pressure, hence the only row
// without a speed shown. The reversed order is no fault: the usual line with all channels is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Cars, ChannelsFaultTest,
    testing::Values(
        FaultRow{"RefusesSeveralPids",
                 {"--multi-pid", "refused"},
                 "Le véhicule refuse plusieurs PID dans une requête : un PID par requête.",
                 true},
        FaultRow{"LacksSpeedAndBaro",
                 {"--lacks", "0d,33"},
                 "Voies absentes du véhicule : vitesse, pression atmosphérique.",
                 false},
        FaultRow{"AnswersTheFirstPidOnly",
                 {"--multi-pid", "first-only"},
                 "Le véhicule ne répond pas à plusieurs PID dans une requête : un PID par requête.",
                 true},
        FaultRow{"AnswersInItsOwnOrder",
                 {"--multi-pid", "reversed"},
                 "Voies enregistrées : régime moteur, vitesse, papillon, air admis, pression "
                 "atmosphérique, liquide de refroidissement.",
                 true}),
    [](const testing::TestParamInfo<FaultRow>& info) { return info.param.name; });

}  // namespace
