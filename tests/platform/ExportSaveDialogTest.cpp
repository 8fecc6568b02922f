#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ExportSaveDialog.h"

namespace {

// Runs the dialog and hands it, once shown, to act, which closes it.
std::optional<std::string> RunWith(ExportSaveDialog& saveDialog,
                                   const std::function<void(QFileDialog&)>& act) {
  QTimer::singleShot(0, [&act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  return saveDialog.Run(nullptr);
}

QString FileNameText(const QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  return edit ? edit->text() : "<no file name box>";
}

std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(ExportSaveDialog, OffersTextAndCvsFilesInTheProgramFolder) {
  ExportSaveDialog saveDialog;
  const auto chosen = RunWith(saveDialog, [](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Fichier texte (*.txt)", "Fichier cvs (*.cvs)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "Fichier texte (*.txt)");
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.defaultSuffix(), "");
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), ProgramFolder());
    EXPECT_EQ(FileNameText(dialog), "");
  });
  EXPECT_FALSE(chosen.has_value());
}

TEST(ExportSaveDialog, LaterOpeningsOfferThePathLastConfirmed) {
  QTemporaryDir folder;
  const QString path = folder.filePath("run1");  // no suffix added
  ExportSaveDialog saveDialog;
  const auto chosen = RunWith(saveDialog, [&path](QFileDialog& dialog) {
    dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept();  // as the Save button does
  });
  ASSERT_EQ(chosen, path.toStdString());
  RunWith(saveDialog, [&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
    EXPECT_EQ(FileNameText(dialog), "run1");
  });
  RunWith(saveDialog, [](QFileDialog&) {});  // cancelled: the path is kept
  RunWith(saveDialog, [&](QFileDialog& dialog) { EXPECT_EQ(FileNameText(dialog), "run1"); });
}

TEST(ExportSaveDialog, DefaultPathIsInTheProgramFolder) {
  EXPECT_EQ(ExportSaveDialog::DefaultExportPath(), ProgramFolder() + "/DynData001.txt");
}

}  // namespace
