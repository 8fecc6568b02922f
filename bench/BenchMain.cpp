// obd_bench: how close the program comes to the serial link's limit, through
// the window and obd-sim on a pseudo-terminal. Prints one table.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "bench/ChartExportRun.h"
#include "bench/LinkProfile.h"
#include "bench/LinkRows.h"
#include "bench/LinkRun.h"
#include "bench/LogFiller.h"
#include "bench/PtyRoundTrip.h"
#include "bench/ResidentMemory.h"
#include "bench/ResultTable.h"
#include "platform/EventGuard.h"
#include "sim/Elm327Config.h"
#include "sim/SimTiming.h"

namespace {

constexpr int kRealisticAnswers = 40;
constexpr int kFastAnswers = 150;
constexpr int kLinkAnswers = 2000;
constexpr int kLoggedAnswers = 100'000;
constexpr double kLinkRatio = 0.98;
// The ELM327 with the response count: only the ECU and the wire limit.
constexpr double kElm327CountRatio = 0.95;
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

// About ten seconds of polling each; the clone waits its adaptive timeout
// after every answer, so its ratio is information only.
constexpr Elm327Run kElm327Runs[] = {
    {Elm327Config::Variant::kGenuine, 38400, 0, 3000},
    {Elm327Config::Variant::kGenuine, 38400, 10, 1000},
    {Elm327Config::Variant::kGenuine, 115200, 0, 6000},
    {Elm327Config::Variant::kGenuine, 115200, 10, 1000},
    {Elm327Config::Variant::kClone, 38400, 10, 400},
};

LinkProfile Elm327Profile(const Elm327Run& r) {
  Elm327Config config;
  config.variant = r.variant;
  config.baudRate = r.baudRate;
  config.ecuAnswerUs = r.answerMs * 1000;
  const bool counted = r.variant == Elm327Config::Variant::kGenuine;
  return LinkProfile::Elm327(config, counted ? std::optional(kElm327CountRatio) : std::nullopt);
}

LinkFigures RunInFreshWindow(const LinkRun& run, const LinkProfile& profile, int answers) {
  TForm1 form;
  form.show();
  return run.Run(form, profile, answers);
}

// The link profile again once the session log holds a long session's trace.
LinkFigures RunAfterLongLog(ResultTable& table, const LinkRun& run, const LinkProfile& link) {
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
  return run.Run(form, link, kLinkAnswers);
}

// What the pseudo-terminal alone costs: part of every turnaround below, and
// a floor no program on this machine can go under.
Distribution AddPtyFloorRow(ResultTable& table) {
  const Distribution us = PtyRoundTrip::Measure(1000, 5000);
  table.Info("pseudo-terminal alone", "echo round trip p50/p99/max, ms", N::Spread(us));
  return us;
}

void AddElm323Rows(ResultTable& table, LinkRows& rows, const LinkRun& run) {
  const LinkProfile realistic = LinkProfile::Elm323(SimTiming::Realistic(), std::nullopt);
  rows.Add("realistic", realistic, RunInFreshWindow(run, realistic, kRealisticAnswers));
  const LinkProfile fast = LinkProfile::Elm323(SimTiming::Fast(), std::nullopt);
  rows.Add("fast", fast, RunInFreshWindow(run, fast, kFastAnswers));
  const LinkProfile link = LinkProfile::Elm323(SimTiming::Link(), kLinkRatio);
  const LinkFigures linkFigures = RunInFreshWindow(run, link, kLinkAnswers);
  rows.Add("link", link, linkFigures);
  const LinkFigures grown = RunAfterLongLog(table, run, link);
  rows.Add("link, 100k logged", link, grown);
  const double growthUs =
      grown.turnaroundUs.Percentile(0.99) - linkFigures.turnaroundUs.Percentile(0.99);
  table.Checked("link, 100k logged", "turnaround p99 growth, ms", N::Number(growthUs / 1000, 3),
                "≤ 1", growthUs <= kGrowthP99Us);
}

void AddElm327Rows(LinkRows& rows, const LinkRun& run) {
  for (const Elm327Run& r : kElm327Runs) {
    const LinkProfile profile = Elm327Profile(r);
    rows.Add(profile.name, profile, RunInFreshWindow(run, profile, r.answers));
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
  const Distribution echoUs = AddPtyFloorRow(table);
  LinkRows rows(table, echoUs);
  AddElm323Rows(table, rows, run);
  AddElm327Rows(rows, run);
  AddChartRows(table, dir.path().toStdString() + "/export.txt");
  table.Print();
  return errors == 0 ? 0 : 1;
}
