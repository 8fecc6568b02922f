// What a screen reader is told about the window's controls, through Qt's
// accessibility interfaces.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "EventLoop.h"
#include "PseudoTerminal.h"
#include "WindowFixture.h"

namespace {

class AccessibleNamesTest : public WindowFixture {
 protected:
  QAccessibleInterface* Accessible(const char* name) const {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Control(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QString Name(const char* name) const { return Accessible(name)->text(QAccessible::Name); }
  QString Description(const char* name) const {
    return Accessible(name)->text(QAccessible::Description);
  }
  // Runs the event loop until the labels show what the logic asked for.
  void ShowDisplay() { RunFor(LiveDisplay::kIntervalMs + 100); }
  // Connected to a silent interface and ready, so the hidden controls can
  // hand fake engine-speed answers over while the requests go out.
  void ReadyOverPty() {
    form.Logic().SelectPort(pty.SlavePath());
    Control<QPushButton>("btConn")->click();
    Control<QPushButton>("Button5")->click();
  }

  PseudoTerminal pty;
};

TEST_F(AccessibleNamesTest, EditsGaugesLogAndChartAreNamedForTheUser) {
  const std::pair<const char*, const char*> cases[] = {
      {"edExp", "Fichier d'exportation :"},
      {"edSelec", "Intervalle :"},
      {"edCmd", "Commande manuelle"},
      {"pb2", "Régime moteur"},
      {"ProgressBar1", "Débit"},
      {"Memo", "Journal de la session"},
      {"img1", "Courbe du régime"},
      {"btConn", "Connecter"},
      {"btSelec", "Sélectionner intervalle"},
      {"RadioButton2", "Interpolée"},
      {"ComLed1", "Connecté"},
      {"ComLed4", "Enregistrement"},
      {"lbSpeed", "Vitesse du véhicule"},
      {"lbThrottle", "Papillon des gaz"},
  };
  for (const auto& [object, name] : cases) {
    EXPECT_EQ(Name(object).toStdString(), name) << object;
  }
}

// Screen readers on Linux name a control by its labelled-by relations; Qt
// reads a combo box's name there as its current text, so the port box is
// named by its relation alone.
TEST_F(AccessibleNamesTest, EditsAreLabelledByTheCaptionInFrontOfThem) {
  const std::pair<const char*, const char*> cases[] = {{"ComComboBox1", "Port :"},
                                                       {"edExp", "Fichier d'exportation :"},
                                                       {"edSelec", "Intervalle :"}};
  for (const auto& [control, caption] : cases) {
    const auto labels = Accessible(control)->relations(QAccessible::Label);
    ASSERT_FALSE(labels.empty()) << control;  // the caption, then the group box around
    EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), caption) << control;
    EXPECT_EQ(Control(control)->accessibleName().toStdString(), caption) << control;
  }
}

// But the live values, which no caption names: they are read by their name
// and what they show.
TEST_F(AccessibleNamesTest, LabelsAreReadByTheTextTheyShow) {
  EXPECT_EQ(Name("Label16"), "Fichier d'exportation :");
  EXPECT_EQ(Name("lbRpm"), "0 RPM");
  EXPECT_EQ(Name("lbFreq"), "0Hz");
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label == Control("lbSpeed") || label == Control("lbThrottle")) continue;
    EXPECT_TRUE(label->accessibleName().isEmpty()) << label->objectName().toStdString();
  }
}

TEST_F(AccessibleNamesTest, LiveValuesAreDescribedByWhatTheyShow) {
  SessionView& view = form.View();
  for (const char* label : {"lbSpeed", "lbThrottle"}) {
    EXPECT_EQ(Control<QLabel>(label)->text(), "") << label;
    EXPECT_EQ(Description(label), "") << label;
  }
  view.ShowLiveChannels({52, 87.06});
  ShowDisplay();
  EXPECT_EQ(Control<QLabel>("lbSpeed")->text(), "52 km/h");
  EXPECT_EQ(Description("lbSpeed"), "52 km/h");
  EXPECT_EQ(Control<QLabel>("lbThrottle")->text(), "Papillon 87 %");
  EXPECT_EQ(Description("lbThrottle"), "Papillon 87 %");
  // A link that records no throttle: nothing shown for it.
  view.ShowLiveChannels({53, {}});
  ShowDisplay();
  EXPECT_EQ(Description("lbSpeed"), "53 km/h");
  EXPECT_EQ(Control<QLabel>("lbThrottle")->text(), "");
  EXPECT_EQ(Description("lbThrottle"), "");
  EXPECT_EQ(Name("lbThrottle"), "Papillon des gaz");
}

TEST_F(AccessibleNamesTest, SpeedLabelAndGaugeFollowEachAnswer) {
  EXPECT_EQ(Description("pb2"), "0 RPM");
  ReadyOverPty();
  Control<QPushButton>("btObs")->click();
  Control<QPushButton>("Button10")->click();  // a fake answer of 800 rpm
  ShowDisplay();
  EXPECT_EQ(Name("lbRpm"), "800 RPM");
  EXPECT_EQ(Description("pb2"), "800 RPM");
  EXPECT_EQ(Accessible("pb2")->valueInterface()->currentValue().toInt(), 80);
  Control<QPushButton>("Button10")->click();  // 900 rpm
  ShowDisplay();
  EXPECT_EQ(Name("lbRpm"), "900 RPM");
  EXPECT_EQ(Description("pb2"), "900 RPM");
}

TEST_F(AccessibleNamesTest, ChartDescribesWhatItShowsAfterEachDrawing) {
  EXPECT_EQ(Description("img1"), "Aucun enregistrement.");
  ReadyOverPty();
  Control<QPushButton>("btDemAcq")->click();
  for (int i = 0; i < 3; ++i) {
    Control<QPushButton>("Button10")->click();  // 800, 900, 1000 rpm
    RunFor(60);
  }
  Control<QPushButton>("btStopAcq")->click();
  const SampleStore& store = form.Logic().store();
  ASSERT_EQ(store.sampleCount, 3);
  const QString description = Description("img1");
  EXPECT_TRUE(description.startsWith("Enregistrement de 0")) << description.toStdString();
  EXPECT_TRUE(description.endsWith(" s, régime maximal 1000 tr/min, 3 échantillons."))
      << description.toStdString();
}

}  // namespace
