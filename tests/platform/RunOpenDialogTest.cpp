// The dialog behind Ctrl+O: kept runs and exports shown together at first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/RunOpenDialog.h"

namespace {

TEST(RunOpenDialog, FirstFilterShowsRunsAndExportsTogether) {
  QTemporaryDir folder;
  QStringList filters;
  QString selectedFilter;
  QTimer looker;  // plays the user once the dialog is up: looks, then cancels
  QObject::connect(&looker, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    looker.stop();
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    static_cast<QDialog*>(dialog)->reject();
  });
  looker.start(10);
  EXPECT_FALSE(RunOpenDialog::Run(nullptr, folder.path().toStdString()).has_value());
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.first(), "Enregistrements et exportations (*.obdrun *.txt *.cvs)");
  EXPECT_EQ(selectedFilter, filters.first());
  EXPECT_EQ(filters.last(), "Tous les fichiers (*)");
}

}  // namespace
