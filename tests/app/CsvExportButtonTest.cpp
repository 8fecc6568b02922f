// "Exporter CSV": beside "Exporter", enabled with it, writing every channel
// of the selected interval next to the export file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "WindowFixture.h"

namespace {

namespace fs = std::filesystem;

class CsvExportButtonTest : public WindowFixture {
 protected:
  CsvExportButtonTest() {
    dir = fs::temp_directory_path() / ("obd_csv_button_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  ~CsvExportButtonTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  static std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The pull of WritesTheCsvBesideTheExportFile opened, "Exporter CSV"
  // clicked for that export file; a question is answered so, and its text kept.
  void ClickFor(const fs::path& exported, QMessageBox::StandardButton answer) {
    Control<QLineEdit>("edExp")->setText(QString::fromStdString(exported.string()));
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      answerer.stop();
      questions.push_back(box->text().toStdString());
      box->button(answer)->click();
    });
    answerer.start(10);
    Control<QPushButton>("btExpCsv")->click();
  }
  void OpenPull() {
    const fs::path run = dir / "pull.txt";
    {
      std::ofstream out(run, std::ios::binary);
      for (int i = 1; i <= 100; ++i)
        out << i / 10 << ',' << i % 10 << ';' << 950 + 50 * i << "\r\n";
    }
    form.OpenRun(QString::fromStdString(run.string()));
    ASSERT_TRUE(Control("btExpCsv")->isEnabled());
  }

  fs::path dir;
  std::vector<std::string> questions;
};

TEST_F(CsvExportButtonTest, SitsInTheAboutGroupAndFollowsExporter) {
  auto* button = Control<QPushButton>("btExpCsv");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->parentWidget(), Control("GroupBox2"));
  EXPECT_EQ(button->geometry(), QRect(528, 16, 97, 25));
  EXPECT_EQ(button->text(), "Exporter CSV");
  EXPECT_EQ(button->accessibleName(), "Exporter CSV");
  EXPECT_FALSE(button->isEnabled());
  form.View().AllowExport();
  EXPECT_TRUE(button->isEnabled());
  form.View().ForbidExport();
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(CsvExportButtonTest, WritesTheCsvBesideTheExportFile) {
  const fs::path run = dir / "run.txt";
  {
    // A full-load pull from 1000 to 6000 rpm over 10 s, a sample every 0,1 s.
    std::ofstream out(run, std::ios::binary);
    for (int i = 1; i <= 100; ++i) out << i / 10 << ',' << i % 10 << ';' << 950 + 50 * i << "\r\n";
  }
  form.OpenRun(QString::fromStdString(run.string()));
  auto* button = Control<QPushButton>("btExpCsv");
  ASSERT_TRUE(Control("btExp")->isEnabled());
  ASSERT_TRUE(button->isEnabled());
  const fs::path exported = dir / "DynData001.txt";
  Control<QLineEdit>("edExp")->setText(QString::fromStdString(exported.string()));
  LogLines();
  const int before = static_cast<int>(LogLines().size());
  button->click();

  const std::string csv = Content(dir / "DynData001.csv");
  // An opened run kept no exchanges: time and engine speed alone.
  EXPECT_TRUE(csv.starts_with("time_s,rpm\r\n")) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), std::count(csv.begin(), csv.end(), '\n'));
  EXPECT_FALSE(fs::exists(exported));
  const QStringList lines = LogLines().mid(before);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Démarrage de l'extraction.");
  EXPECT_EQ(lines[1], "Extraction terminée.");
  const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
  EXPECT_GE(rows, 2);
  EXPECT_TRUE(lines[2].startsWith(QString::number(rows) + " lignes écrites dans " +
                                  QString::fromStdString((dir / "DynData001.csv").string()) +
                                  " (intervalle "))
      << lines[2].toStdString();
}

// An export file named .csv keeps its bytes; a file there that this
// program did not write is replaced only on the user's word.
TEST_F(CsvExportButtonTest, NeverWritesOverTheExportOrAFileItDidNotWrite) {
  OpenPull();
  const fs::path exported = dir / "run.csv";
  std::ofstream(exported, std::ios::binary) << "0;1000\r\n";
  ClickFor(exported, QMessageBox::No);
  EXPECT_EQ(Content(exported), "0;1000\r\n");
  const fs::path csv = dir / "run-canaux.csv";
  EXPECT_TRUE(Content(csv).starts_with("time_s,rpm\r\n"));
  EXPECT_TRUE(questions.empty());

  ClickFor(exported, QMessageBox::No);  // its own CSV is replaced without a word
  EXPECT_TRUE(questions.empty());

  const fs::path notes = dir / "notes.txt";
  const fs::path notesCsv = dir / "notes.csv";
  std::ofstream(notesCsv, std::ios::binary) << "date,litres\n";
  const int before = static_cast<int>(LogLines().size());
  ClickFor(notes, QMessageBox::No);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Le fichier « " + notesCsv.string() +
                              " » existe et n'a pas été écrit par Exporter CSV. Le remplacer ?");
  EXPECT_EQ(Content(notesCsv), "date,litres\n");
  const QStringList lines = LogLines().mid(before);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].toStdString(),
            "Exportation CSV annulée : « " + notesCsv.string() + " » est resté tel quel.");

  ClickFor(notes, QMessageBox::Yes);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(Content(notesCsv).starts_with("time_s,rpm\r\n"));
}

}  // namespace
