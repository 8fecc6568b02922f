// obd_bench: how close the program comes to the serial link's limit, through
// the window and elm323-sim on a pseudo-terminal. Prints one table.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "bench/ChartExportRun.h"
#include "bench/LinkRows.h"
#include "bench/LinkRun.h"
#include "bench/LogFiller.h"
#include "bench/PtyRoundTrip.h"
#include "bench/ResidentMemory.h"
#include "bench/ResultTable.h"
#include "platform/EventGuard.h"
#include "sim/SimTiming.h"

namespace {

constexpr int kRealisticAnswers = 40;
constexpr int kFastAnswers = 150;
constexpr int kLinkAnswers = 2000;
constexpr int kLoggedAnswers = 100'000;
constexpr double kGrowthP99Us = 1000;
constexpr double kBytesPerLoggedAnswer = 300;
constexpr double kChartMs = 20;

using N = ResultTable;

LinkFigures RunInFreshWindow(const LinkRun& run, const SimTiming& timing, int answers) {
  TForm1 form;
  form.show();
  return run.Run(form, timing, answers);
}

// The link profile again once the session log holds a long session's trace.
LinkFigures RunAfterLongLog(ResultTable& table, const LinkRun& run) {
  TForm1 form;
  form.show();
  const std::int64_t before = ResidentMemory::Bytes();
  LogFiller::Fill(form.Log(), kLoggedAnswers, 1e6 / SimTiming::Link().PollExchangeUs());
  QCoreApplication::processEvents();
  const std::int64_t after = ResidentMemory::Bytes();
  const double perAnswer = static_cast<double>(after - before) / kLoggedAnswers;
  const std::string run100k = "link, 100k logged";
  table.Info(run100k, "resident memory before / after, MB",
             N::Number(before / 1e6, 1) + " / " + N::Number(after / 1e6, 1));
  table.Checked(run100k, "memory per logged answer, bytes", N::Number(perAnswer, 0), "≤ 300",
                perAnswer <= kBytesPerLoggedAnswer);
  return run.Run(form, SimTiming::Link(), kLinkAnswers);
}

// What the pseudo-terminal alone costs: part of every turnaround below, and
// a floor no program on this machine can go under.
void AddPtyFloorRow(ResultTable& table) {
  const Distribution us = PtyRoundTrip::Measure(1000, 5000);
  table.Info("pseudo-terminal alone", "echo round trip p50/p99/max, ms", N::Spread(us));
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
  const LinkRun run(ELM323_SIM_PATH, dir.path().toStdString());
  ResultTable table;
  AddPtyFloorRow(table);
  LinkRows::Add(table, "realistic", RunInFreshWindow(run, SimTiming::Realistic(), kRealisticAnswers));
  LinkRows::Add(table, "fast", RunInFreshWindow(run, SimTiming::Fast(), kFastAnswers));
  const LinkFigures link = RunInFreshWindow(run, SimTiming::Link(), kLinkAnswers);
  LinkRows::Add(table, "link", link);
  const LinkFigures grown = RunAfterLongLog(table, run);
  LinkRows::Add(table, "link, 100k logged", grown);
  const double growthUs = grown.turnaroundUs.Percentile(0.99) - link.turnaroundUs.Percentile(0.99);
  table.Checked("link, 100k logged", "turnaround p99 growth, ms", N::Number(growthUs / 1000, 3),
                "≤ 1", growthUs <= kGrowthP99Us);
  AddChartRows(table, dir.path().toStdString() + "/export.txt");
  table.Print();
  return errors == 0 ? 0 : 1;
}
