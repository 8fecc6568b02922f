// The kept runs as the list shows them: figures with the window's decimal
// separator, and a list refreshed that keeps its rows where the files are
// the same.

#include <gtest/gtest.h>

#include <vector>

#include "app/KeptRunsModel.h"

namespace {

KeptRun Kept(const std::string& path, int samples) {
  KeptRun run;
  run.path = path;
  run.start = "2026-12-21T14:03:22.517+01:00";
  run.interface = "ELM327 v2.1 (38400 bauds)";
  run.protocol = "ISO 9141-2";
  run.samples = samples;
  run.seconds = samples / 20.0;
  run.rate = 19.96;
  run.highestRpm = 6480;
  return run;
}

QStringList Row(const KeptRunsModel& model, int row) {
  QStringList cells;
  for (int column = 0; column < model.columnCount(); ++column) {
    cells << model.index(row, column).data().toString();
  }
  return cells;
}

TEST(KeptRunsModelTest, FiguresUseTheWindowsSeparator) {
  struct Case {
    char separator;
    QString seconds;
    QString rate;
  };
  for (const Case& c : {Case{',', "9,0 s", "20,0 Hz"}, Case{'.', "9.0 s", "20.0 Hz"}}) {
    KeptRunsModel model(c.separator);
    model.SetRuns({Kept("/runs/a.obdrun", 180)});
    EXPECT_EQ(Row(model, 0),
              (QStringList{"21/12/2026 14:03:22", "ELM327 v2.1 (38400 bauds), ISO 9141-2", "180",
                           c.seconds, c.rate, "6480 tr/min"}));
  }
}

TEST(KeptRunsModelTest, AnUnreadableRunSaysWhy) {
  KeptRunsModel model(',');
  KeptRun run = Kept("/runs/a.obdrun", 0);
  run.protocol.clear();
  run.fault = "ligne 3 : nombre illisible";
  model.SetRuns({run});
  EXPECT_EQ(Row(model, 0), (QStringList{"21/12/2026 14:03:22", "ELM327 v2.1 (38400 bauds)",
                                        "illisible : ligne 3 : nombre illisible", "", "", ""}));
}

// The same files with new figures (a run still growing) change those rows
// only; another set of files is a new list.
TEST(KeptRunsModelTest, ARefreshChangesOnlyTheRowsThatDiffer) {
  KeptRunsModel model(',');
  model.SetRuns({Kept("/runs/b.obdrun", 100), Kept("/runs/a.obdrun", 50)});
  int resets = 0;
  std::vector<int> changed;  // the first row of each change
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from) { changed.push_back(from.row()); });

  EXPECT_FALSE(model.SetRuns({Kept("/runs/b.obdrun", 100), Kept("/runs/a.obdrun", 50)}));
  EXPECT_TRUE(model.SetRuns({Kept("/runs/b.obdrun", 140), Kept("/runs/a.obdrun", 50)}));
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(changed, std::vector<int>{0});
  EXPECT_EQ(Row(model, 0)[2], "140");

  EXPECT_TRUE(model.SetRuns(
      {Kept("/runs/c.obdrun", 10), Kept("/runs/b.obdrun", 140), Kept("/runs/a.obdrun", 50)}));
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.rowCount(), 3);
  model.Remove("/runs/b.obdrun");
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(1, 0).data(KeptRunsModel::kPathRole).toString(), "/runs/a.obdrun");
}

}  // namespace
