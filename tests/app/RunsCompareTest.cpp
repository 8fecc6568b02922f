// The kept runs listed, laid over one another on the run view, and deleted
// after a confirmation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "EventLoop.h"
#include "WindowFixture.h"
#include "app/RunView.h"
#include "app/RunsDialog.h"
#include "journal/RunReader.h"
#include "platform/RegionalSettings.h"

namespace {

// A journal of a pull from idle to 6500 rpm starting `pullAt` seconds in, 20 samples a
// second, its curve bent by `bend`. With channels: format 2, the vehicle speed and the
// throttle (85 % wide open over the pull) read in every exchange.
std::string PullJournal(const std::string& start, double pullAt, double bend,
                        bool channels = false) {
  std::string text = "# OBD2Vantrel run, format " + std::string(channels ? "2" : "1") +
                     "\n# program: OBD2Vantrel B1.0\n"
                     "# interface: ELM327 v2.1 (38400 bauds)\n# standard: EOBD\n"
                     "# protocol: ISO 15765-4 (CAN 11/500)\n# start: " +
                     start + "\n";
  if (channels) text += "# channels: time s;rpm;speed km/h;throttle %\n";
  const int count = static_cast<int>(std::lround((pullAt + 7.0) * 20));
  for (int i = 0; i < count; ++i) {
    const double t = i * 0.05;
    const double x = t - pullAt;
    const double rpm = x < 0 || x > 5 ? 850 : 850 + 1130 * x - bend * x * (x - 5);
    text += std::to_string(t) + ";" + std::to_string(std::lround(rpm));
    if (channels) {
      const std::string throttle = x < 0 || x > 5 ? "13" : "85";
      text += ';';
      text += std::to_string(std::lround(rpm / 100));
      text += ';';
      text += throttle;
    }
    text += "\n";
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

  // The list once the folder is read.
  RunsDialog* ShowRuns() {
    Control<QPushButton>("btRuns")->click();
    auto* dialog = form.findChild<RunsDialog*>();
    if (dialog == nullptr) return nullptr;
    EXPECT_TRUE(RunUntil([dialog] { return dialog->listed(); })) << "the folder is never read";
    return dialog;
  }
  QTreeView* List(RunsDialog* dialog) { return dialog->findChild<QTreeView*>(); }
  static QString Cell(QTreeView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
  }
  static void SelectRow(QTreeView* list, int row) {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QPushButton* Button(QWidget* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  // Answers the next question box as a person would.
  static void AnswerNextBox(QMessageBox::StandardButton answer) {
    QTimer::singleShot(50, [answer] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(answer)->click();
      }
    });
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
};

TEST_F(RunsCompareTest, KeptRunsAreListedNewestFirst) {
  RunsDialog* dialog = ShowRuns();
  ASSERT_NE(dialog, nullptr);
  QTreeView* list = List(dialog);
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(Cell(list, 0, 0), "22/12/2026 09:00:00");
  EXPECT_EQ(Cell(list, 1, 0), "21/12/2026 14:03:22");
  EXPECT_EQ(Cell(list, 1, 1), "ELM327 v2.1 (38400 bauds), ISO 15765-4 (CAN 11/500)");
  EXPECT_EQ(Cell(list, 1, 2), "180");
  EXPECT_EQ(Cell(list, 1, 4), QString("20") + QChar::fromLatin1(DecimalSeparator()) + "0 Hz");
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
  QTreeView* list = List(dialog);
  SelectRow(list, 1);
  AnswerNextBox(QMessageBox::No);
  Button(dialog, "Supprimer")->click();
  EXPECT_TRUE(std::filesystem::exists(runs / "2026-12-21_14-03-22.obdrun"));
  ASSERT_TRUE(RunUntil([dialog] { return dialog->listed(); }));
  EXPECT_EQ(list->model()->rowCount(), 2);
  SelectRow(list, 1);
  AnswerNextBox(QMessageBox::Yes);
  Button(dialog, "Supprimer")->click();
  EXPECT_FALSE(std::filesystem::exists(runs / "2026-12-21_14-03-22.obdrun"));
  EXPECT_TRUE(
      std::filesystem::exists(home / "data" / "Trash" / "files" / "2026-12-21_14-03-22.obdrun"));
  EXPECT_EQ(list->model()->rowCount(), 1);
  ASSERT_TRUE(RunUntil([dialog] { return dialog->listed(); }));
  EXPECT_EQ(list->model()->rowCount(), 1);
}

// A list left open follows the folder: a run made meanwhile comes in, one
// deleted elsewhere goes.
TEST_F(RunsCompareTest, AListLeftOpenFollowsTheFolder) {
  RunsDialog* dialog = ShowRuns();
  QTreeView* list = List(dialog);
  ASSERT_EQ(list->model()->rowCount(), 2);
  const int within = 3 * RunsDialog::kFollowMs;
  std::ofstream(runs / "2026-12-23_10-00-00.obdrun")
      << PullJournal("2026-12-23T10:00:00.000+01:00", 2.0, 0);
  ASSERT_TRUE(RunUntil([&] { return list->model()->rowCount() == 3; }, within))
      << "the run made meanwhile is not listed";
  EXPECT_EQ(Cell(list, 0, 0), "23/12/2026 10:00:00");
  std::filesystem::remove(runs / "2026-12-23_10-00-00.obdrun");
  ASSERT_TRUE(RunUntil([&] { return list->model()->rowCount() == 2; }, within))
      << "the run deleted meanwhile is still listed";
}

// "Superposer" and "Courbes" draw the one view again, and while it is open
// it follows the run in the window.
TEST_F(RunsCompareTest, OneCurvesViewFollowsTheRunInTheWindow) {
  RunsDialog* dialog = ShowRuns();
  QTreeView* list = List(dialog);
  const auto speedCurves = [this] {
    const QList<RunView*> views = form.findChildren<RunView*>();
    EXPECT_EQ(views.size(), 1);
    return views.isEmpty() ? QStringList() : SeriesNames(views[0]->findChild<QChartView*>());
  };
  SelectRow(list, 0);
  Button(dialog, "Superposer")->click();
  EXPECT_EQ(speedCurves(), QStringList{"22/12/2026 09:00:00"});
  list->selectAll();
  Button(dialog, "Superposer")->click();
  EXPECT_EQ(speedCurves(), (QStringList{"22/12/2026 09:00:00", "21/12/2026 14:03:22"}));

  list->clearSelection();
  SelectRow(list, 1);
  Button(dialog, "Ouvrir")->click();  // the run in the window is now this one
  const QStringList following{"Enregistrement affiché", "22/12/2026 09:00:00",
                              "21/12/2026 14:03:22"};
  EXPECT_TRUE(RunUntil([&] { return speedCurves() == following; }))
      << speedCurves().join(", ").toStdString();

  Control<QPushButton>("btCurves")->click();
  EXPECT_EQ(speedCurves(), QStringList{"Enregistrement affiché"});
}

// A kept run laid over with its channels gets its throttle and speed drawn,
// aligned on the pull its throttle says (85 % wide open, as many cars read).
TEST_F(RunsCompareTest, AKeptRunLaidOverGetsItsThrottleAndSpeedDrawn) {
  std::ofstream(runs / "2026-12-23_10-00-00.obdrun")
      << PullJournal("2026-12-23T10:00:00.000+01:00", 3.0, 0, true);
  RunsDialog* dialog = ShowRuns();
  QTreeView* list = List(dialog);
  ASSERT_EQ(Cell(list, 0, 0), "23/12/2026 10:00:00");
  SelectRow(list, 0);
  Button(dialog, "Superposer")->click();
  std::filesystem::remove(runs / "2026-12-23_10-00-00.obdrun");
  RunView* view = form.findChild<RunView*>();
  ASSERT_NE(view, nullptr);
  const QList<QChartView*> charts = view->findChildren<QChartView*>();
  ASSERT_EQ(charts.size(), 3);
  EXPECT_EQ(SeriesNames(charts[1]),
            (QStringList{"23/12/2026 10:00:00 (papillon)", "23/12/2026 10:00:00 (vitesse)"}));
  const auto* throttle = static_cast<QLineSeries*>(charts[1]->chart()->series()[0]);
  EXPECT_GT(throttle->count(), 100);
  for (const QPointF& p : throttle->points()) {  // the pull starts at the wide-open span
    EXPECT_EQ(p.y(), p.x() >= 0 && p.x() <= 5.0 ? 85.0 : 13.0) << p.x();
  }
}

// One rule for decimals: the list's figures and the curves' axes use the
// window's separator (this test also runs under a French user's settings).
TEST_F(RunsCompareTest, TheListAndTheAxesWriteDecimalsAsTheWindowDoes) {
  const QChar separator = QChar::fromLatin1(DecimalSeparator());
  RunsDialog* dialog = ShowRuns();
  QTreeView* list = List(dialog);
  EXPECT_EQ(Cell(list, 1, 3), QString("8") + separator + "9 s");
  EXPECT_EQ(Cell(list, 1, 4), QString("20") + separator + "0 Hz");
  list->selectAll();
  Button(dialog, "Superposer")->click();
  RunView* view = form.findChild<RunView*>();
  ASSERT_NE(view, nullptr);
  for (QChartView* chart : view->findChildren<QChartView*>()) {
    SCOPED_TRACE(chart->accessibleName().toStdString());
    EXPECT_TRUE(chart->chart()->localizeNumbers());
    const QLocale axes = chart->chart()->locale();
    EXPECT_EQ(axes.toString(0.2, 'g'), QString("0") + separator + "2");
    EXPECT_EQ(axes.toString(6500.0, 'g'), "6500");
  }
}

// The axes' labels as drawn: a second's pull has halves on its time axis,
// written with the separator given; labels are there with either.
TEST_F(RunsCompareTest, AxesLabelsAreWrittenWithTheSeparatorGiven) {
  PullCurves run;
  run.name = "a";
  for (int i = 0; i <= 12; ++i) run.speed.push_back({-0.1 + i * 0.1, 900.0 + 400 * i});
  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    RunView view({run}, separator);
    view.show();
    QCoreApplication::processEvents();
    QStringList labels;
    for (QGraphicsItem* item : view.findChild<QChartView*>()->scene()->items()) {
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) labels << text->toPlainText();
    }
    const QString half = QString("0") + QChar::fromLatin1(separator) + "5";
    EXPECT_TRUE(labels.contains(half)) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("4000")) << labels.join(" | ").toStdString();
  }
}

// A run its caller refuses (the one being recorded) is neither asked about
// nor touched; the others of the choice are.
TEST_F(RunsCompareTest, RunRefusedForDeletionIsLeftWithoutAQuestion) {
  const std::string recording = (runs / "2026-12-22_09-00-00.obdrun").string();
  std::vector<std::string> refused;
  RunsDialog dialog(runs.string(), {{}, {}, [&](const std::string& path) {
                                      if (path != recording) return true;
                                      refused.push_back(path);
                                      return false;
                                    }});
  dialog.Refresh();
  ASSERT_TRUE(RunUntil([&dialog] { return dialog.listed(); })) << "the folder is never read";
  List(&dialog)->selectAll();
  AnswerNextBox(QMessageBox::No);  // the one question, for the other run
  Button(&dialog, "Supprimer")->click();
  EXPECT_EQ(refused, std::vector<std::string>{recording});
  EXPECT_TRUE(std::filesystem::exists(recording));
  EXPECT_TRUE(std::filesystem::exists(runs / "2026-12-21_14-03-22.obdrun"));
}

// The view is drawn at the screen's pixel ratio (at 2, twice the pixels),
// each run's curves in its colour.
TEST_F(RunsCompareTest, ViewIsDrawnAtTheScreensPixelRatio) {
  const RunRead first = ReadRunFile((runs / "2026-12-21_14-03-22.obdrun").string());
  const RunRead second = ReadRunFile((runs / "2026-12-22_09-00-00.obdrun").string());
  RunView view({CurvesOf("a", first.samples), CurvesOf("b", second.samples)}, '.');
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
  RunView with({CurvesOf("a", run.samples, std::nullopt, rows)}, '.');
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

  const RunView without({CurvesOf("a", run.samples)}, '.');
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
