// obd_bench: how close the program comes to the fastest client there can be
// on the same serial link, through the window and obd-sim on a
// pseudo-terminal. Prints one table. An argument keeps only the polling rows
// whose names contain it (the link rows go together).

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "bench/BusyWindow.h"
#include "bench/ChannelRows.h"
#include "bench/ChannelRun.h"
#include "bench/ChartExportRun.h"
#include "bench/EngineFirstRows.h"
#include "bench/LinkProfile.h"
#include "bench/LinkRows.h"
#include "bench/LinkRun.h"
#include "bench/LogFiller.h"
#include "bench/PtyRoundTrip.h"
#include "bench/ResidentMemory.h"
#include "bench/ResultTable.h"
#include "platform/EventGuard.h"
#include "sim/elm323/SimTiming.h"
#include "sim/elm327/Elm327Config.h"

namespace {

// Enough answers at each pace for a p99 that is more than the largest one.
constexpr int kRealisticAnswers = 200;
constexpr int kFastAnswers = 400;
constexpr int kLinkAnswers = 2000;
constexpr int kLoggedAnswers = 100'000;
constexpr double kGrowthP99Us = 1000;
constexpr double kBytesPerLoggedAnswer = 300;
constexpr double kChartMs = 20;

using N = ResultTable;

// An ELM327 run: the chip, its speed, the ECU's answer time, the answers.
struct Elm327Run {
  Elm327Config::Variant variant;
  int baudRate;
  int answerMs;
  int answers;
};

// About ten seconds of polling each, and at least a thousand answers: the
// median turnaround of fewer moves by as much as its target from run to run.
constexpr Elm327Run kElm327Runs[] = {
    {Elm327Config::Variant::kGenuine, 38400, 0, 3000},
    {Elm327Config::Variant::kGenuine, 38400, 10, 1000},
    {Elm327Config::Variant::kGenuine, 115200, 0, 6000},
    {Elm327Config::Variant::kGenuine, 115200, 10, 1000},
    {Elm327Config::Variant::kClone, 38400, 10, 1000},
};

LinkProfile Elm327Profile(const Elm327Run& r) {
  Elm327Config config;
  config.variant = r.variant;
  config.baudRate = r.baudRate;
  config.ecuAnswerUs = r.answerMs * 1000;
  return LinkProfile::Elm327(config);
}

// The bare client and the program by turns, a part of the answers each
// round: this host's load comes and goes within minutes, and so falls on
// both alike.
constexpr int kRounds = 4;

using ProgramRound = std::function<LinkFigures(int answers)>;

LinkRows::Runs ByTurns(const LinkRun& run, const LinkProfile& profile, int answers,
                       const ProgramRound& program) {
  LinkRows::Runs f;
  for (int round = 0; round < kRounds; ++round) {
    f.bare.Add(run.RunBare(profile, answers / kRounds));
    f.program.Add(program(answers / kRounds));
  }
  return f;
}

// The program in a fresh window each round, then the bare client beside a
// window.
LinkRows::Runs RunAll(const LinkRun& run, const LinkProfile& profile, int answers) {
  LinkRows::Runs f = ByTurns(run, profile, answers, [&](int n) {
    TForm1 form;
    form.show();
    return run.Run(form, profile, n);
  });
  TForm1 form;
  form.show();
  f.beside = run.RunBareBeside(form, profile, answers);
  return f;
}

// The link profile again once the session log holds a long session's trace.
LinkRows::Runs RunAfterLongLog(ResultTable& table, const LinkRun& run, const LinkProfile& link) {
  TForm1 form;
  form.show();
  const std::int64_t before = ResidentMemory::Bytes();
  LogFiller::Fill(form.Log(), kLoggedAnswers, link.LimitPerSecond());
  QCoreApplication::processEvents();
  const std::int64_t after = ResidentMemory::Bytes();
  const double perAnswer = static_cast<double>(after - before) / kLoggedAnswers;
  const std::string run100k = "link, 100k logged";
  table.Info(run100k, "resident memory before / after, MB",
             N::Number(before / 1e6, 1) + " / " + N::Number(after / 1e6, 1));
  table.Checked(run100k, "memory per logged answer, bytes", N::Number(perAnswer, 0), "≤ 300",
                perAnswer <= kBytesPerLoggedAnswer);
  LinkRows::Runs f =
      ByTurns(run, link, kLinkAnswers, [&](int n) { return run.Run(form, link, n); });
  f.beside = run.RunBareBeside(form, link, kLinkAnswers);
  return f;
}

// The link profile with the chart and the labels redrawn all along.
LinkRows::Runs RunInBusyWindow(const LinkRun& run, const LinkProfile& link) {
  LinkRows::Runs f = ByTurns(run, link, kLinkAnswers, [&](int n) {
    TForm1 form;
    form.show();
    const BusyWindow busy(form);
    return run.Run(form, link, n);
  });
  TForm1 form;
  form.show();
  const BusyWindow busy(form);
  f.beside = run.RunBareBeside(form, link, kLinkAnswers);
  return f;
}

// What the pseudo-terminal alone costs: part of every turnaround below, and
// a floor no program on this machine can go under.
void AddPtyFloorRow(ResultTable& table) {
  const Distribution us = PtyRoundTrip::Measure(1000, 5000);
  table.Info("pseudo-terminal alone", "echo round trip p50/p99/max, ms", N::Spread(us));
}

// The polling rows whose run names contain this text; all when empty.
struct RowFilter {
  std::string part;
  bool Wants(const std::string& run) const { return run.find(part) != std::string::npos; }
};

// The link profile, then again after a long session's log, with the growth between.
void AddLinkAndLogRows(ResultTable& table, LinkRows& rows, const LinkRun& run,
                       const LinkProfile& link) {
  const LinkRows::Runs l = RunAll(run, link, kLinkAnswers);
  rows.Add(link.name, l);
  const LinkRows::Runs grown = RunAfterLongLog(table, run, link);
  rows.Add("link, 100k logged", grown);
  const double growthUs =
      grown.program.turnaroundUs.Percentile(0.99) - l.program.turnaroundUs.Percentile(0.99);
  table.Checked("link, 100k logged", "turnaround p99 growth, ms", N::Number(growthUs / 1000, 3),
                "≤ 1", growthUs <= kGrowthP99Us);
}

void AddElm323Rows(ResultTable& table, LinkRows& rows, const LinkRun& run,
                   const RowFilter& filter) {
  for (const auto& [timing, answers] :
       {std::pair{SimTiming::Realistic(), kRealisticAnswers}, {SimTiming::Fast(), kFastAnswers}}) {
    const LinkProfile profile = LinkProfile::Elm323(timing);
    if (!filter.Wants(profile.name)) continue;
    rows.Add(profile.name, RunAll(run, profile, answers));
  }
  const LinkProfile link = LinkProfile::Elm323(SimTiming::Link());
  if (filter.Wants(link.name)) AddLinkAndLogRows(table, rows, run, link);
  const std::string busy = "link, chart and labels redrawn every 100 ms";
  if (filter.Wants(busy)) rows.Add(busy, RunInBusyWindow(run, link));
}

void AddElm327Rows(LinkRows& rows, const LinkRun& run, const RowFilter& filter) {
  for (const Elm327Run& r : kElm327Runs) {
    const LinkProfile profile = Elm327Profile(r);
    if (!filter.Wants(profile.name)) continue;
    rows.Add(profile.name, RunAll(run, profile, r.answers));
  }
}

// The line's speed raised, engine speed alone: a genuine v1.5 at 38400 baud
// with a 10 ms ECU before and after the raise to 500000, and an STN raised
// to 2 Mbit/s with a 2 ms ECU, each against the bare client at the same
// final speed.
constexpr double kRaiseGain = 1.2;
constexpr int kRaiseAnswers = 1000;
constexpr int kStnAnswers = 3000;

void AddRaiseRows(ResultTable& table, LinkRows& rows, const LinkRun& run, const RowFilter& filter) {
  Elm327Config genuine;
  genuine.version = 15;
  genuine.ecuAnswerUs = 10'000;
  const LinkProfile before = LinkProfile::Raised(genuine, 0);
  const LinkProfile after = LinkProfile::Raised(genuine, 500000);
  if (filter.Wants(before.name) || filter.Wants(after.name)) {
    const LinkRows::Runs b = RunAll(run, before, kRaiseAnswers);
    rows.Add(before.name, b);
    const LinkRows::Runs a = RunAll(run, after, kRaiseAnswers);
    rows.Add(after.name, a);
    const double gain = a.program.answersPerSecond / b.program.answersPerSecond;
    table.Checked(after.name, "answers per second, raised / at 38400 bd", N::Number(gain, 2),
                  "≥ " + N::Number(kRaiseGain, 1), gain >= kRaiseGain);
  }
  Elm327Config stn;
  stn.variant = Elm327Config::Variant::kStn;
  stn.ecuAnswerUs = 2'000;
  const LinkProfile fast = LinkProfile::Raised(stn, 2'000'000);
  if (filter.Wants(fast.name)) rows.Add(fast.name, RunAll(run, fast, kStnAnswers));
}

// The channels off and on by turns on the same simulator: a CAN car at two
// speeds, where rpm shares its requests, and a K-line car, where the other
// channels take requests of their own.
struct ChannelsCase {
  const char* name;
  std::vector<std::string> simulatorOptions;
  int samples;  // a round's engine-speed samples, a few seconds' polling
  double rpmRatioTarget;
  bool channelTargets;  // CAN: speed, throttle and the slow channels have targets too
};

constexpr int kChannelRounds = 3;

std::vector<ChannelsCase> ChannelsCases() {
  const std::vector<std::string> elm327{"--family", "elm327", "--variant", "genuine"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), elm327.begin(), elm327.end());
    return more;
  };
  return {
      {"channels CAN 38400 / ECU 10 ms",
       with({"--bus", "can", "--ecus", "1", "--baud", "38400", "--answer-ms", "10"}), 500, 0.9,
       true},
      {"channels CAN 115200 / ECU 10 ms",
       with({"--bus", "can", "--ecus", "1", "--baud", "115200", "--answer-ms", "10"}), 700, 0.9,
       true},
      {"channels ISO 9141", with({"--bus", "iso9141", "--baud", "38400"}), 80, 0.75, false},
  };
}

void AddChannelRows(ResultTable& table, const RowFilter& filter) {
  const ChannelRun run(OBD_SIM_PATH);
  ChannelRows rows(table);
  for (const ChannelsCase& c : ChannelsCases()) {
    if (!filter.Wants(c.name)) continue;
    rows.Add(c.name, run.ByTurns(c.simulatorOptions, c.samples, kChannelRounds), c.rpmRatioTarget,
             c.channelTargets);
  }
}

// The awkward cars, each against itself with engine speed alone.
void AddEngineFirstRows(ResultTable& table, const RowFilter& filter) {
  const ChannelRun run(OBD_SIM_PATH);
  EngineFirstRows rows(table);
  const std::vector<std::string> can{"--family", "elm327", "--variant", "genuine",     "--bus",
                                     "can",      "--baud", "38400",     "--answer-ms", "10"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), can.begin(), can.end());
    return more;
  };
  const std::string lying = "lying car CAN 38400 / ECU 10 ms";
  if (filter.Wants(lying)) {
    rows.AddLying(
        lying,
        run.ByTurns(with({"--lies", "0d,11,0f,05", "--lacks", "33", "--multi-pid", "silent"}), 500,
                    kChannelRounds));
  }
  const std::string split = "split car CAN 38400 / ECU 10 ms";
  if (filter.Wants(split)) {
    rows.AddSplit(split, run.ByTurns(with({"--speed-ecu", "second"}), 500, kChannelRounds));
  }
}

void AddChartRows(ResultTable& table, const std::string& exportPath) {
  const ChartExportRun run(exportPath);
  for (const SimTiming& timing : {SimTiming::Link(), SimTiming::Realistic()}) {
    const ChartFigures f = run.Run(timing.PollExchangeUs());
    const std::string name = "8000 samples at " + std::string(timing.name) + " rate (" +
                             N::Number(f.runSeconds / 60, 0) + " min)";
    table.Checked(name, "run chart (\"Stopper\"), median ms", N::Number(f.drawMs, 2), "≤ 20",
                  f.drawMs <= kChartMs);
    table.Checked(name, "export (\"Exporter\"), median ms", N::Number(f.exportMs, 2), "≤ 20",
                  f.exportMs <= kChartMs);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // The window's remembered choices and kept runs stay the user's own: the
  // benchmark has a configuration and a data folder of its own.
  const QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  const QTemporaryDir data;
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  SetWindowFonts();
  int errors = 0;
  EventGuard::SetReporter([&errors](const std::string& message) {
    std::fprintf(stderr, "obd_bench: the program reported: %s\n", message.c_str());
    ++errors;
  });
  QTemporaryDir dir;
  const LinkRun run(OBD_SIM_PATH, dir.path().toStdString());
  ResultTable table;
  AddPtyFloorRow(table);
  LinkRows rows(table);
  const RowFilter filter{argc > 1 ? argv[1] : ""};
  AddElm323Rows(table, rows, run, filter);
  AddElm327Rows(rows, run, filter);
  AddRaiseRows(table, rows, run, filter);
  AddChannelRows(table, filter);
  AddEngineFirstRows(table, filter);
  AddChartRows(table, dir.path().toStdString() + "/export.txt");
  table.Print();
  return errors == 0 ? 0 : 1;
}
