// The kept runs listed, laid over one another on the run view, and deleted
// after a confirmation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "DialogPlayer.h"
#include "EventLoop.h"
#include "WindowFixture.h"
#include "app/RunView.h"
#include "app/RunsDialog.h"
#include "journal/RunReader.h"

namespace {

// A journal of a pull from idle to 6500 rpm starting `pullAt` seconds in, 20 samples a
// second, its curve bent by `bend`.
std::string PullJournal(const std::string& start, double pullAt, double bend) {
  std::string text =
      "# OBD2Vantrel run, format 1\n# program: OBD2Vantrel B1.0\n"
      "# interface: ELM327 v2.1 (38400 bauds)\n# standard: EOBD\n"
      "# protocol: ISO 15765-4 (CAN 11/500)\n# start: " +
      start + "\n";
  const int count = static_cast<int>(std::lround((pullAt + 7.0) * 20));
  for (int i = 0; i < count; ++i) {
    const double t = i * 0.05;
    const double x = t - pullAt;
    const double rpm = x < 0 || x > 5 ? 850 : 850 + 1130 * x - bend * x * (x - 5);
    text += std::to_string(t) + ";" + std::to_string(std::lround(rpm)) + "\n";
  }
  return text + "# end: " + std::to_string(count) + " samples, stop\n";
}

// The runs folder and trash of a home of the test's own.
class RunsCompareTest : public WindowFixture {
 protected:
  static void SetUpTestSuite() {
    home = std::filesystem::temp_directory_path() / ("runs-home-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    runs = home / "data" / "OBD2Vantrel" / "runs";
    std::filesystem::create_directories(runs);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(home); }

  RunsCompareTest() {
    std::ofstream(runs / "2026-12-21_14-03-22.obdrun")
        << PullJournal("2026-12-21T14:03:22.517+01:00", 2.0, 60);
    std::ofstream(runs / "2026-12-22_09-00-00.obdrun")
        << PullJournal("2026-12-22T09:00:00.000+01:00", 6.0, -40);
  }

  RunsDialog* ShowRuns() {
    Control<QPushButton>("btRuns")->click();
    return form.findChild<RunsDialog*>();
  }
  QTreeWidget* List(RunsDialog* dialog) { return dialog->findChild<QTreeWidget*>(); }
  QPushButton* Button(QWidget* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  // Answers the next question box as a person would.
  void AnswerNextBox(QMessageBox::StandardButton answer) {
    answerer_ = std::make_unique<DialogPlayer<QMessageBox>>(
        [answer](QMessageBox& box) { box.button(answer)->click(); });
  }
  static QStringList SeriesNames(QChartView* view) {
    QStringList names;
    for (QAbstractSeries* s : view->chart()->series()) {
      const auto markers = view->chart()->legend()->markers(s);
      if (!markers.isEmpty() && markers.first()->isVisible()) names << s->name();
    }
    return names;
  }

  static inline std::filesystem::path home;
  static inline std::filesystem::path runs;

 private:
  std::unique_ptr<DialogPlayer<QMessageBox>> answerer_;
};

TEST_F(RunsCompareTest, KeptRunsAreListedNewestFirst) {
  RunsDialog* dialog = ShowRuns();
  ASSERT_NE(dialog, nullptr);
  QTreeWidget* list = List(dialog);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "22/12/2026 09:00:00");
  EXPECT_EQ(list->topLevelItem(1)->text(0), "21/12/2026 14:03:22");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "ELM327 v2.1 (38400 bauds)");
  EXPECT_EQ(list->topLevelItem(1)->text(2), "180");
  EXPECT_EQ(list->topLevelItem(1)->text(4), "20,0 Hz");
  EXPECT_FALSE(Button(dialog, "Ouvrir")->isEnabled());
}

TEST_F(RunsCompareTest, TwoRunsLaidOverAreDrawnAndNamedInTheLegend) {
  RunsDialog* dialog = ShowRuns();
  List(dialog)->selectAll();
  Button(dialog, "Superposer")->click();
  RunView* view = form.findChild<RunView*>();
  ASSERT_NE(view, nullptr);
  const QList<QChartView*> charts = view->findChildren<QChartView*>();
  ASSERT_EQ(charts.size(), 2);
  const QStringList names{"22/12/2026 09:00:00", "21/12/2026 14:03:22"};
  for (QChartView* chart : charts) {
    EXPECT_EQ(SeriesNames(chart), names) << chart->accessibleName().toStdString();
    for (QAbstractSeries* s : chart->chart()->series()) {
      EXPECT_GT(static_cast<QLineSeries*>(s)->count(), 50) << s->name().toStdString();
    }
  }
  // Aligned at each pull's start: both speed curves begin a second before it.
  for (QAbstractSeries* s : charts[0]->chart()->series()) {
    EXPECT_NEAR(static_cast<QLineSeries*>(s)->at(0).x(), -1.0, 0.3) << s->name().toStdString();
  }
}

TEST_F(RunsCompareTest, DeletingAsksFirstAndPutsTheRunInTheTrash) {
  RunsDialog* dialog = ShowRuns();
  QTreeWidget* list = List(dialog);
  list->topLevelItem(1)->setSelected(true);
  AnswerNextBox(QMessageBox::No);
  Button(dialog, "Supprimer")->click();
  EXPECT_TRUE(std::filesystem::exists(runs / "2026-12-21_14-03-22.obdrun"));
  EXPECT_EQ(list->topLevelItemCount(), 2);
  list->topLevelItem(1)->setSelected(true);
  AnswerNextBox(QMessageBox::Yes);
  Button(dialog, "Supprimer")->click();
  EXPECT_FALSE(std::filesystem::exists(runs / "2026-12-21_14-03-22.obdrun"));
  EXPECT_TRUE(
      std::filesystem::exists(home / "data" / "Trash" / "files" / "2026-12-21_14-03-22.obdrun"));
  EXPECT_EQ(list->topLevelItemCount(), 1);
}

// The view is drawn at the screen's pixel ratio (at 2, twice the pixels),
// each run's curves in its colour.
TEST_F(RunsCompareTest, ViewIsDrawnAtTheScreensPixelRatio) {
  const RunRead first = ReadRunFile((runs / "2026-12-21_14-03-22.obdrun").string());
  const RunRead second = ReadRunFile((runs / "2026-12-22_09-00-00.obdrun").string());
  RunView view({CurvesOf("a", first.samples), CurvesOf("b", second.samples)});
  view.resize(760, 640);
  const QImage picture = view.grab().toImage();
  const qreal ratio = view.devicePixelRatioF();
  EXPECT_EQ(picture.devicePixelRatio(), ratio);
  EXPECT_EQ(picture.width(), std::lround(760 * ratio));
  int red = 0;
  int blue = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      red += c == QColor(Qt::red);
      blue += c == QColor(0, 90, 200);
    }
  }
  // Both curves of both charts, a line at least 1.5 pixels wide scaled by the ratio.
  EXPECT_GT(red, 400 * ratio) << "pixel ratio " << ratio;
  EXPECT_GT(blue, 400 * ratio) << "pixel ratio " << ratio;
}

// With the run's channels a third chart draws its throttle and speed,
// aligned at the pull's start as engine speed is; without, the view is two charts.
TEST_F(RunsCompareTest, ThrottleAndSpeedAreDrawnWhereTheRunReadThem) {
  const RunRead run = ReadRunFile((runs / "2026-12-21_14-03-22.obdrun").string());
  auto channels = std::make_unique<ChannelStore>();
  for (const TRpmSample& s : run.samples) {
    ChannelStore::Row& row = channels->rows[static_cast<std::size_t>(channels->rowCount++)];
    row.Time = s.Time;
    row.values.throttle = s.Rpm > 900 ? 100.0 : 0.0;  // wide open over the pull
    if (channels->rowCount % 2 == 0) row.values.vehicleSpeed = std::lround(s.Rpm / 100);
  }
  const std::span<const ChannelStore::Row> rows(channels->rows.data(),
                                                static_cast<std::size_t>(channels->rowCount));
  RunView with({CurvesOf("a", run.samples, std::nullopt, rows)});
  const QList<QChartView*> charts = with.findChildren<QChartView*>();
  ASSERT_EQ(charts.size(), 3);
  QChartView* chart = charts[1];
  EXPECT_EQ(chart->accessibleName(), "Papillon et vitesse en fonction du temps");
  const QList<QAbstractSeries*> series = chart->chart()->series();
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series[0]->name(), "a (papillon)");
  EXPECT_EQ(series[1]->name(), "a (vitesse)");
  const auto* throttle = static_cast<QLineSeries*>(series[0]);
  const auto* speed = static_cast<QLineSeries*>(series[1]);
  EXPECT_GT(throttle->count(), 100);
  EXPECT_GT(speed->count(), 50);
  EXPECT_NEAR(throttle->at(0).x(), -1.0, 0.3);   // a second before the pull, as engine speed
  for (const QPointF& p : throttle->points()) {  // the found pull's bounds within a few samples
    if (p.x() > 0.2 && p.x() < 4.8) {
      EXPECT_EQ(p.y(), 100.0) << p.x();
    } else if (p.x() < -0.2 || p.x() > 5.2) {
      EXPECT_EQ(p.y(), 0.0) << p.x();
    }
  }

  const RunView without({CurvesOf("a", run.samples)});
  EXPECT_EQ(without.findChildren<QChartView*>().size(), 2);

  // Three charts are taller than a low screen: the view stays within it
  // and its charts scroll.
  const int room = with.screen()->availableGeometry().height();
  ASSERT_GT(3 * charts[0]->minimumHeight(), room);
  with.show();
  EXPECT_LT(with.frameGeometry().height(), room);
  const auto* scroll = with.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_GE(charts[2]->height(), charts[2]->minimumHeight());
}

}  // namespace
