// obd_runs_list_bench: what opening the runs list costs a capture. The window
// captures from obd-sim (an ELM327 on a CAN car, on a pseudo-terminal) in a
// data folder of its own holding 2000 kept runs, by turns without the list
// and with it opened (a fresh window each turn, so the whole folder is read)
// a third of the way in. Prints the capture's largest gap and 99th percentile
// of the time between samples each way, and how long the list took to fill.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/RunsDialog.h"
#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "bench/FormDriver.h"
#include "platform/RunsFolder.h"

namespace {

constexpr int kKeptRuns = 2000;
constexpr int kSamples = 600;  // about ten seconds at the simulator's rate
constexpr int kListAt = 200;   // the sample at which the list is opened
constexpr int kRounds = 3;
constexpr int kTimeoutMs = 60'000;

// An 8 s pull at 60 answers a second, as a capture keeps it.
void WriteKeptRuns(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kKeptRuns; ++i) {
    std::string text =
        "# OBD2Vantrel run, format 1\n# program: OBD2Vantrel B1.0\n"
        "# interface: ELM327 v2.1 (38400 bauds)\n# standard: EOBD\n"
        "# protocol: ISO 15765-4 (CAN 11/500)\n# start: 2026-01-01T00:00:00.000+01:00\n";
    for (int s = 0; s < 480; ++s) {
      text += std::to_string(s / 60.0) + ";" + std::to_string(900 + s * 12) + "\n";
    }
    text += "# end: 480 samples, stop\n";
    std::ofstream(folder / ("kept-" + std::to_string(10000 + i) + ".obdrun")) << text;
  }
}

struct Gaps {
  double largest = 0.0;
  double p99 = 0.0;
  double listSeconds = 0.0;  // from the click to the list filled; 0 without
};

// The times between samples from kListAt on.
Gaps GapsOf(const SampleStore& store) {
  std::vector<double> gaps;
  for (int i = kListAt + 1; i < store.sampleCount; ++i) {
    gaps.push_back(store.samples[i].Time - store.samples[i - 1].Time);
  }
  std::sort(gaps.begin(), gaps.end());
  Gaps g;
  if (gaps.empty()) return g;
  g.largest = gaps.back();
  g.p99 = gaps[gaps.size() * 99 / 100];
  return g;
}

Gaps Round(const std::string& devicePath, bool withList) {
  TForm1 form;
  form.show();
  FormDriver driver(form);
  driver.Connect(devicePath);
  driver.Start();
  const SampleStore& store = form.Logic().store();
  if (!FormDriver::RunUntil([&] { return store.sampleCount >= kListAt; }, kTimeoutMs)) {
    throw std::runtime_error("polling stalled");
  }
  double listSeconds = 0.0;
  if (withList) {
    QElapsedTimer reading;
    reading.start();
    driver.Click("btRuns");
    auto* dialog = form.findChild<RunsDialog*>();
    FormDriver::RunUntil([&] { return dialog->listed(); }, kTimeoutMs);
    listSeconds = reading.nsecsElapsed() / 1e9;
  }
  FormDriver::RunUntil([&] { return store.sampleCount >= kSamples; }, kTimeoutMs);
  driver.Stop();
  Gaps g = GapsOf(store);
  g.listSeconds = listSeconds;
  driver.Disconnect();
  return g;
}

}  // namespace

int main(int argc, char* argv[]) {
  const QTemporaryDir config;
  const QTemporaryDir data;  // the kept runs and the captures' journals, not the user's
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  SetWindowFonts();
  WriteKeptRuns(RunsFolder());
  SimProcess sim(OBD_SIM_PATH, {"--family", "elm327"});
  std::printf("%d kept runs; a capture of %d samples, the list opened at sample %d\n", kKeptRuns,
              kSamples, kListAt);
  std::printf("%-8s %-12s %20s %16s %18s\n", "round", "list", "largest gap, ms", "p99 gap, ms",
              "list filled in, s");
  double worstWithout = 0.0;
  double worstWith = 0.0;
  for (int round = 1; round <= kRounds; ++round) {
    for (const bool withList : {false, true}) {
      const Gaps g = Round(sim.DevicePath(), withList);
      (withList ? worstWith : worstWithout) =
          std::max(withList ? worstWith : worstWithout, g.largest);
      std::printf("%-8d %-12s %20.1f %16.1f %18s\n", round, withList ? "opened" : "closed",
                  g.largest * 1e3, g.p99 * 1e3,
                  withList ? std::to_string(g.listSeconds).substr(0, 5).c_str() : "-");
    }
  }
  std::printf("largest gap over the rounds: %.1f ms without the list, %.1f ms with it\n",
              worstWithout * 1e3, worstWith * 1e3);
  return 0;
}
