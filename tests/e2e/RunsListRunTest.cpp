// The runs list opened during a capture, with thousands of kept runs: read
// beside the window, it leaves the capture as it was.

#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QTreeView>
#include <iomanip>

#include "WindowSession.h"
#include "app/RunView.h"
#include "app/RunsDialog.h"
#include "platform/RunsFolder.h"

namespace {

constexpr int kKeptRuns = 2000;

class RunsListRunTest : public WindowSession {
 protected:
  RunsListRunTest() {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kKeptRuns; ++i) WriteKeptRun(i);
  }
  ~RunsListRunTest() override {
    for (int i = 0; i < kKeptRuns; ++i) std::filesystem::remove(KeptRunPath(i));
  }

  std::filesystem::path KeptRunPath(int i) const {
    return folder / ("2026-01-01_00-00-" + std::to_string(10000 + i) + ".obdrun");
  }
  // An 8 s pull at 60 answers a second, as a capture keeps it.
  void WriteKeptRun(int i) const {
    std::string text =
        "# OBD2Vantrel run, format 1\n# program: OBD2Vantrel B1.0\n"
        "# interface: ELM327 v2.1 (38400 bauds)\n# standard: EOBD\n"
        "# protocol: ISO 15765-4 (CAN 11/500)\n# start: 2026-01-01T00:00:00.000+01:00\n";
    constexpr int kSamples = 480;
    for (int s = 0; s < kSamples; ++s) {
      text += std::to_string(s / 60.0) + ";" + std::to_string(900 + s * 12 + i % 7) + "\n";
    }
    text += "# end: " + std::to_string(kSamples) + " samples, stop\n";
    std::ofstream(KeptRunPath(i), std::ios::binary) << text;
  }

  // The largest time between two samples from sample `from` on.
  double LargestGapFrom(int from) const {
    double gap = 0;
    for (int i = std::max(from, 1); i < store.sampleCount; ++i) {
      gap = std::max(gap, static_cast<double>(store.samples[i].Time - store.samples[i - 1].Time));
    }
    return gap;
  }
  bool SamplesFor(double seconds) {
    const double until = store.samples[store.sampleCount - 1].Time + seconds;
    return RunUntil([&] { return store.samples[store.sampleCount - 1].Time >= until; }, 30000);
  }

  // The runs in the folder: those kept here and the journals of earlier captures.
  int RunsInFolder() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      count += entry.path().extension() == ".obdrun";
    }
    return count;
  }

  const std::filesystem::path folder = RunsFolder();
  const SampleStore& store = form.Logic().store();
};

// While the list reads the folder the capture goes on taking samples, and
// its largest gap with the list opened is the one it had without.
TEST_F(RunsListRunTest, OpeningTheListDuringACaptureLeavesTheCaptureAsItWas) {
  auto sim = StartSim({"--family", "elm327"});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  Click("btDemAcq");
  ASSERT_TRUE(RunUntil([&] { return store.sampleCount >= 20; }, 20000));
  const int beforeFrom = store.sampleCount;
  ASSERT_TRUE(SamplesFor(2.0));
  const double without = LargestGapFrom(beforeFrom);

  const int atClick = store.sampleCount;
  QElapsedTimer reading;
  reading.start();
  Click("btRuns");
  auto* dialog = form.findChild<RunsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(RunUntil([&] { return dialog->listed(); }, 60000)) << "the folder is never read";
  const int atListed = store.sampleCount;
  const double readSeconds = reading.nsecsElapsed() / 1e9;
  ASSERT_TRUE(SamplesFor(1.0));
  const double with = LargestGapFrom(atClick);
  Click("btStopAcq");

  const auto* list = dialog->findChild<QTreeView*>();
  EXPECT_EQ(list->model()->rowCount(), RunsInFolder());  // with the capture's own journal
  std::cout << std::fixed << std::setprecision(3) << "  " << kKeptRuns << " kept runs listed in "
            << readSeconds << " s, " << atListed - atClick
            << " samples recorded meanwhile; largest gap " << without << " s without the list, "
            << with << " s with it\n";
  EXPECT_GT(atListed, atClick) << "the capture stood still while the list was read";
  // Generous: a busy machine's own stalls stay far below the seconds a
  // reading on the window's thread costs.
  EXPECT_LT(with, std::max(0.5, 2 * without));
  EXPECT_TRUE(errors.empty());
}

// The curves' view left open follows the run captured meanwhile: one view,
// drawn again once the capture ends.
TEST_F(RunsListRunTest, TheCurvesViewLeftOpenFollowsTheRunCaptured) {
  Click("btCurves");
  Click("btCurves");
  ASSERT_EQ(form.findChildren<RunView*>().size(), 1);
  RunView* view = form.findChild<RunView*>();
  const auto shown = [&] {
    const QList<QAbstractSeries*> series = view->findChild<QChartView*>()->chart()->series();
    return series.isEmpty() ? 0 : static_cast<QLineSeries*>(series[0])->count();
  };
  ASSERT_EQ(shown(), 0);  // no run in the window yet

  auto sim = StartSim({"--family", "elm327"});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  ASSERT_TRUE(Capture([&] { return store.sampleCount >= 60; }, 20000));
  ASSERT_TRUE(RunUntil([&] { return shown() > 0; })) << "the view still shows no run";
  EXPECT_EQ(view->findChild<QChartView*>()->chart()->series()[0]->name(), "Enregistrement affiché");
  EXPECT_LE(shown(), store.sampleCount);
  EXPECT_EQ(form.findChildren<RunView*>().size(), 1);
  EXPECT_TRUE(errors.empty());
}

struct Bus {
  const char* option;
  const char* protocol;  // what the list's interface column says of it
};

class RunMadeMeanwhileTest : public RunsListRunTest, public testing::WithParamInterface<Bus> {};

// The list left open shows the run a capture made meanwhile, with its
// interface and bus protocol, which tell a CAN car from an ISO 9141 one.
TEST_P(RunMadeMeanwhileTest, AListLeftOpenShowsARunMadeMeanwhile) {
  Click("btRuns");
  auto* dialog = form.findChild<RunsDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(RunUntil([&] { return dialog->listed(); }, 60000)) << "the folder is never read";
  const auto* list = dialog->findChild<QTreeView*>();
  const int before = RunsInFolder();
  ASSERT_EQ(list->model()->rowCount(), before);

  auto sim = StartSim({"--family", "elm327", "--bus", GetParam().option});
  ChooseDevice(sim->DevicePath());
  Click("btConn");  // the K-line's slow initiation and protocol search take seconds
  ASSERT_TRUE(RunUntil([&] { return Phase() == LinkPhase::kReady; }, 30000));
  ASSERT_TRUE(Capture([&] { return store.sampleCount >= 20; }, 20000));
  // Newest first, with the figures of the whole capture.
  const QString samples = QString::number(store.sampleCount);
  EXPECT_TRUE(RunUntil(
      [&] {
        return list->model()->rowCount() == before + 1 &&
               list->model()->index(0, 2).data().toString() == samples;
      },
      3 * RunsDialog::kFollowMs))
      << "the run made meanwhile is not listed as it ended: " << list->model()->rowCount() - before
      << " new, " << list->model()->index(0, 2).data().toString().toStdString() << " samples";
  const QString interface = list->model()->index(0, 1).data().toString();
  EXPECT_TRUE(interface.startsWith("ELM327 v2.1 (")) << interface.toStdString();
  EXPECT_TRUE(interface.contains(GetParam().protocol)) << interface.toStdString();
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Buses, RunMadeMeanwhileTest,
                         testing::Values(Bus{"can", "ISO 15765-4 (CAN 11/500)"},
                                         Bus{"iso9141", "ISO 9141-2"}),
                         [](const testing::TestParamInfo<Bus>& info) {
                           return std::string(info.param.option);
                         });

}  // namespace
