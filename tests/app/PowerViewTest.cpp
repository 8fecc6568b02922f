// The car's settings read from the settings file and changed in the
// "Véhicule" dialog; the "Puissance" view of the run in the window with kept
// runs laid over it, its picture and its curve written beside the export file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeView>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConfigHome.h"
#include "EventLoop.h"
#include "app/PowerView.h"
#include "app/RunsDialog.h"
#include "app/TForm1.h"
#include "app/VehicleDialog.h"
#include "app/WindowFonts.h"
#include "sim/car/CarModel.h"

namespace {

// The simulator's car pulling in third gear from 5 s in, read 20 times a
// second, engine speed alone (a run of the ELM323's kind).
std::string PullJournal(const std::string& start) {
  const CarModel car;
  std::string text = "# OBD2Vantrel run, format 1\n# start: " + start + "\n";
  int count = 0;
  for (std::int64_t us = 50'000; us < CarModel::kIdleUs + car.PullUs() + 1'000'000;
       us += 50'000, ++count) {
    text += std::to_string(us / 1e6) + ";" + std::to_string(std::lround(car.RpmAt(us))) + "\n";
  }
  return text + "# end: " + std::to_string(count) + " samples, stop\n";
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The speed at 1000 rpm of the simulator's car, as a person would write it.
const double kKmhPer1000 = 1000.0 / CarPhysics().RpmPerMps() * 3.6;

class PowerViewTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = std::filesystem::temp_directory_path() / ("power-home-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    runs = home / "data" / "OBD2Vantrel" / "runs";
    std::filesystem::create_directories(runs);
    std::ofstream(runs / "2026-12-21_14-03-22.obdrun")
        << PullJournal("2026-12-21T14:03:22.517+01:00");
    std::ofstream(runs / "2026-12-22_09-00-00.obdrun")
        << PullJournal("2026-12-22T09:00:00.000+01:00");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(home); }

  // Hand-written settings, before the window reads them.
  static bool WriteSettings(const QString& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
    std::ofstream(file.toStdString()) << text;
    return true;
  }
  static std::unique_ptr<TForm1> MakeForm() {
    SetWindowFonts();
    return std::make_unique<TForm1>();
  }
  template <typename T = QWidget>
  T* Child(QWidget* parent, const char* name) const {
    T* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QPushButton* Button(QWidget* parent, const QString& text) {
    for (auto* b : parent->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  QStringList LogLines() {
    form.Log().Flush();
    return form.findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n');
  }
  PowerView* ShowPower() {
    Child<QPushButton>(&form, "btPower")->click();
    return form.findChild<PowerView*>();
  }

  ConfigHome config;
  const bool written = WriteSettings(config.File(),
                                     "[vehicle]\nmass_kg=1250\ncda_m2=0,65\ncrr=0.012\n"
                                     "inertia_pct=8\ntyre=205/55 R16\nsupercharged=false\n"
                                     "standard=R85\nkmh_per_1000rpm=" +
                                         std::to_string(kKmhPer1000) + "\n");
  std::unique_ptr<TForm1> owned = MakeForm();
  TForm1& form = *owned;
  static inline std::filesystem::path home;
  static inline std::filesystem::path runs;
};

// The defaults in the captions are written as the boxes write their numbers,
// with the user's decimal separator.
TEST_F(PowerViewTest, TheDefaultsAreWrittenAsTheBoxesWriteNumbers) {
  for (const QLocale& locale : {QLocale(QLocale::French), QLocale::c()}) {
    QLocale::setDefault(locale);
    VehicleDialog dialog(VehicleSettings{});
    auto* cda = Child<QDoubleSpinBox>(&dialog, "cda");
    auto* layout = dialog.findChild<QFormLayout*>();
    ASSERT_NE(layout, nullptr);
    auto* caption = qobject_cast<QLabel*>(layout->labelForField(cda));
    ASSERT_NE(caption, nullptr);
    const QString point = locale.decimalPoint();
    EXPECT_EQ(caption->text(), "Cx·S (défaut 0" + point + "65 m²) :");
    EXPECT_TRUE(cda->text().startsWith("0" + point + "650")) << cda->text().toStdString();
  }
  QLocale::setDefault(QLocale::system());
}

TEST_F(PowerViewTest, TheDialogShowsTheKeysOfTheFileAndWritesThemBack) {
  Child<QPushButton>(&form, "btVehicle")->click();
  auto* dialog = form.findChild<VehicleDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Child<QDoubleSpinBox>(dialog, "mass")->value(), 1250.0);
  EXPECT_EQ(Child<QDoubleSpinBox>(dialog, "cda")->value(), 0.65);
  EXPECT_EQ(Child<QDoubleSpinBox>(dialog, "crr")->value(), 0.012);
  EXPECT_EQ(Child<QDoubleSpinBox>(dialog, "inertia")->value(), 8.0);
  EXPECT_EQ(Child<QLineEdit>(dialog, "tyre")->text(), "205/55 R16");
  EXPECT_FALSE(Child<QCheckBox>(dialog, "supercharged")->isChecked());
  EXPECT_EQ(Child<QComboBox>(dialog, "standard")->currentText(), "ECE R85");
  EXPECT_NEAR(Child<QDoubleSpinBox>(dialog, "kmhPer1000")->value(), kKmhPer1000, 0.006);

  // A tyre size not in the wall's form keeps the dialog open and says so.
  Child<QLineEdit>(dialog, "tyre")->setText("seize pouces");
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(Child<QLabel>(dialog, "problem")->text().contains("205/55 R16"));

  Child<QLineEdit>(dialog, "tyre")->setText("");
  Child<QDoubleSpinBox>(dialog, "mass")->setValue(1400);
  Child<QDoubleSpinBox>(dialog, "inertia")->setValue(0);  // from the gear ratio
  Child<QCheckBox>(dialog, "supercharged")->setChecked(true);
  Child<QComboBox>(dialog, "standard")->setCurrentText("aucune");
  dialog->accept();
  std::string file = Contents(config.File().toStdString());
  file.insert(0, 1, '\n');  // each line, the first too, after a line end
  for (const char* line : {"[vehicle]", "mass_kg=1400", "cda_m2=0.65", "crr=0.012",
                           "inertia_pct=", "tyre=", "supercharged=true", "standard=none"}) {
    EXPECT_NE(file.find(std::string("\n") + line + "\n"), std::string::npos) << line << file;
  }
}

TEST_F(PowerViewTest, KeptRunsLaidOverAreDrawnWithTheirConditions) {
  PowerView* view = ShowPower();
  ASSERT_NE(view, nullptr);
  Child<QPushButton>(&form, "btRuns")->click();
  auto* runsDialog = form.findChild<RunsDialog*>();
  ASSERT_NE(runsDialog, nullptr);
  ASSERT_TRUE(RunUntil([runsDialog] { return runsDialog->listed(); }))
      << "the folder is never read";
  runsDialog->findChild<QTreeView*>()->selectAll();
  Button(runsDialog, "Superposer")->click();
  EXPECT_EQ(form.findChildren<PowerView*>().size(), 1);  // the same view, drawn again
  auto* chart = view->findChild<QChartView*>();
  ASSERT_NE(chart, nullptr);
  QStringList names;
  for (QAbstractSeries* s : chart->chart()->series()) {
    names << s->name();
    EXPECT_GT(static_cast<QLineSeries*>(s)->count(), 50) << s->name().toStdString();
  }
  // Each run: its power with its conditions, and its torque; engine speed
  // alone, no air recorded: no correction.
  EXPECT_EQ(names, (QStringList{"22/12/2026 09:00:00 : sans correction, air non enregistré, "
                                "1250 kg",
                                "22/12/2026 09:00:00 : N·m",
                                "21/12/2026 14:03:22 : sans correction, air non enregistré, "
                                "1250 kg",
                                "21/12/2026 14:03:22 : N·m"}));
  const QStringList labels = [&] {
    QStringList texts;
    for (QLabel* l : view->findChildren<QLabel*>()) texts << l->text();
    return texts;
  }();
  EXPECT_TRUE(labels.join('\n').contains(
      "correction non applicable (ECE R85 : air d'admission ou pression non enregistrés)"))
      << labels.join('\n').toStdString();
}

TEST_F(PowerViewTest, ThePictureAndTheCurveGoBesideTheExportFile) {
  const std::filesystem::path folder = home / "export";
  std::filesystem::create_directories(folder);
  const std::filesystem::path exportFile = folder / "essai.txt";
  std::ofstream(exportFile) << "kept as it is\n";
  form.findChild<QLineEdit*>("edExp")->setText(QString::fromStdString(exportFile.string()));
  form.OpenRun(QString::fromStdString((runs / "2026-12-21_14-03-22.obdrun").string()));
  PowerView* view = ShowPower();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->SaveImage());
  const QImage image(QString::fromStdString((folder / "essai-puissance.png").string()), "PNG");
  EXPECT_GT(image.width(), 500);
  Button(view, "Exporter la courbe")->click();
  const std::string csv = Contents(folder / "essai-puissance.csv");
  ASSERT_TRUE(csv.starts_with(
      "rpm,wheel_kw,wheel_ch,torque_nm,corrected_kw,corrected_ch,corrected_torque_nm\r\n"))
      << csv.substr(0, 200);
  EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 100);
  EXPECT_EQ(Contents(exportFile), "kept as it is\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "essai-puissance.csv.part"));
  // The window's run, its pull found, is the view's first.
  const QString said = LogLines().join('\n');
  EXPECT_TRUE(said.contains("Puissance maximale à la roue : ")) << said.toStdString();
}

// The view follows the run in the window; a run that stops while the
// engine speed still rises is said partial, in red on the view and in the log.
TEST_F(PowerViewTest, FollowsTheRunInTheWindowAndSaysAPartialPull) {
  PowerView* view = ShowPower();
  ASSERT_NE(view, nullptr);
  auto* peaks = view->findChild<QLabel*>();
  EXPECT_FALSE(peaks->text().contains("Enregistrement affiché"));
  std::string cut = PullJournal("2026-12-23T10:00:00.000+01:00");
  cut = cut.substr(0, cut.find("\n10.0"));  // the capture stops mid-pull, 10 s in
  const std::filesystem::path path = home / "cut.obdrun";
  std::ofstream(path) << cut << "\n# end: 199 samples, stop\n";
  form.OpenRun(QString::fromStdString(path.string()));
  EXPECT_TRUE(peaks->text().startsWith("Enregistrement affiché : Puissance maximale à la roue"))
      << peaks->text().toStdString();
  QLabel* partial = nullptr;
  for (QLabel* label : view->findChildren<QLabel*>()) {
    if (label->accessibleName() == "Accélération incomplète") partial = label;
  }
  ASSERT_NE(partial, nullptr);
  EXPECT_TRUE(partial->isVisibleTo(view));
  EXPECT_EQ(partial->text(),
            "Enregistrement affiché : Accélération incomplète : la capture s'arrête pendant que le "
            "régime monte.");
  EXPECT_TRUE(LogLines().contains(
      "Accélération incomplète : la capture s'arrête pendant que le régime monte."));
}

// A value that cannot be read keeps its default and is said once.
TEST(VehicleSettingsRead, ABadValueIsSaidAndItsDefaultKept) {
  ConfigHome config;
  std::filesystem::create_directories(
      std::filesystem::path(config.File().toStdString()).parent_path());
  std::ofstream(config.File().toStdString())
      << "[vehicle]\nmass_kg=lourd\ncda_m2=0,7\nstandard=SAE\ntyre=seize\n";
  SetWindowFonts();
  TForm1 form;
  form.Log().Flush();
  const QString log = form.findChild<QPlainTextEdit*>("Memo")->toPlainText();
  for (const char* refused : {"mass_kg = lourd", "standard = SAE", "tyre = seize"}) {
    EXPECT_TRUE(log.contains(QString("Réglage du véhicule illisible, valeur par défaut gardée : ") +
                             refused + "."))
        << refused << "\n"
        << log.toStdString();
  }
}

}  // namespace
