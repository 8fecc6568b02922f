// The window offscreen: its controls at start, the hidden test controls, the
// message boxes and the error box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>

#include "DialogPlayer.h"
#include "EventLoop.h"
#include "WindowFixture.h"
#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "platform/EventGuard.h"
#include "platform/ExportFolder.h"
#include "platform/PortList.h"

namespace {

// The names of the widgets of a group box (and the box) painted since the last Take.
class PaintedWidgets : public QObject {
 public:
  explicit PaintedWidgets(QWidget& group) {
    group.installEventFilter(this);
    for (QWidget* w : group.findChildren<QWidget*>()) w->installEventFilter(this);
  }
  std::string Take() { return std::exchange(painted_, {}).join(", ").toStdString(); }
  bool Any() const { return !painted_.isEmpty(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_ << watched->objectName();
    return false;
  }

 private:
  QStringList painted_;
};

class TForm1Test : public WindowFixture {
 protected:
  QString Text(const char* name) const {
    if (auto* label = form.findChild<QLabel*>(name)) return label->text();
    return Control<QLineEdit>(name)->text();
  }
};

TEST_F(TForm1Test, CaptionSizeAndStartTexts) {
  EXPECT_EQ(form.windowTitle(), "OBD2Vantrel Beta 1.0 Release 2 (27/05/04)");
  EXPECT_EQ(form.size(), QSize(857, 566));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Text("lbOut"), "0 o/s");
  EXPECT_EQ(Text("lbIn"), "0 o/s");
  EXPECT_EQ(Text("lbTime"), "0s");
  EXPECT_EQ(Text("lbFreq"), "0Hz");
  EXPECT_EQ(Text("lbRpm"), "0 RPM");
  EXPECT_EQ(Text("lbRpmMax"), "7000");
  EXPECT_EQ(Text("edSelec"), "0s -> 0s");
  EXPECT_EQ(Text("edCmd"), "atz");
  EXPECT_TRUE(Text("edExp").endsWith("/DynData001.txt"));
  EXPECT_EQ(Text("edExp").toStdString(), DefaultExportFolder() + "/DynData001.txt");
  EXPECT_EQ(Control<QProgressBar>("pb2")->maximum(), 700);
}

TEST_F(TForm1Test, HelpLinesOpenTheSessionLog) {
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], "OBD to Vantrel :");
  EXPECT_EQ(lines[1], "Logiciel d'exportation de mesure temporelle de régime en vue d'une ");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[8], "au rupteur sur un rapport long (veuillez à votre propre sécurité en ce ");
  EXPECT_EQ(lines[11], "-Exporter");
}

TEST_F(TForm1Test, LineBreaksInsideALineShowAsSeveralLines) {
  form.Log().Append("\r\nOuverture du port ttyS0");
  form.Log().Append("a\rb\nc");
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.mid(12), (QStringList{"", "Ouverture du port ttyS0", "a", "b", "c"}));
}

TEST_F(TForm1Test, OnlyConnectBrowseAndTheAboutButtonsStartEnabled) {
  QStringList enabled;
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    if (b->isVisibleTo(&form) && b->isEnabled()) enabled << b->objectName();
  }
  enabled.sort();
  EXPECT_EQ(enabled, (QStringList{"Button1", "Button2", "Button3", "Button4", "Button9", "btConn",
                                  "btCurves", "btPower", "btRuns", "btVehicle"}));
  for (const char* hidden : {"Edit1", "Button5", "Button6", "Button10", "bvSelec"}) {
    EXPECT_FALSE(Control(hidden)->isVisibleTo(&form)) << hidden;
  }
}

TEST_F(TForm1Test, KeyControlsSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(Control("GroupBox4")->geometry(), QRect(8, 304, 841, 209));
  EXPECT_EQ(Control("img1")->geometry(), QRect(153, 25, 551, 175));
  EXPECT_EQ(Control("Shape1")->geometry(), QRect(152, 24, 553, 177));
  EXPECT_EQ(Control("Memo")->geometry(), QRect(104, 16, 345, 169));
  EXPECT_EQ(Control("btSelec")->geometry(), QRect(712, 24, 121, 25));
  EXPECT_EQ(Control("btConn")->geometry(), QRect(16, 40, 75, 25));
  EXPECT_EQ(Control("pb2")->geometry(), QRect(112, 43, 17, 137));
  EXPECT_EQ(Control("ComLed1")->geometry(), QRect(24, 56, 25, 25));
}

// The live values sit in the room between "Observer" and "Démarrer", left of
// the gauge, over no other control, and their longest texts fit them.
TEST_F(TForm1Test, LiveValuesFitTheRoomBesideTheGauge) {
  const QRect room(8, Control("btObs")->geometry().bottom() + 1, 100,
                   Control("btDemAcq")->y() - Control("btObs")->geometry().bottom() - 1);
  ASSERT_LT(room.right(), Control("pb2")->x());
  for (const char* name : {"lbSpeed", "lbThrottle"}) {
    const QRect live = Control(name)->geometry();
    EXPECT_TRUE(room.contains(live)) << name;
    for (QWidget* other :
         Control("GroupBox4")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == Control(name)) continue;
      EXPECT_FALSE(other->geometry().intersects(live))
          << name << " over " << other->objectName().toStdString();
    }
  }
  SessionView& view = form.View();
  view.ShowLiveChannels({255, 100.0});
  RunFor(LiveDisplay::kIntervalMs + 100);
  for (const char* name : {"lbSpeed", "lbThrottle"}) {
    auto* label = Control<QLabel>(name);
    EXPECT_FALSE(label->text().isEmpty()) << name;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    EXPECT_TRUE(room.contains(label->geometry())) << name;  // the text did not resize it
  }
}

TEST_F(TForm1Test, RecordingLampShowsOffWithItsLabel) {
  auto* lamp = Control<TComLed>("ComLed4");
  EXPECT_TRUE(lamp->isVisibleTo(&form));
  EXPECT_EQ(lamp->geometry(), QRect(720, 144, 25, 25));
  EXPECT_FALSE(lamp->IsOn());
  EXPECT_TRUE(Control("Label22")->isVisibleTo(&form));
  EXPECT_EQ(Control("Label22")->pos(), QPoint(760, 152));
  EXPECT_EQ(Text("Label22"), "enr");
}

// The lamps and the gauges change many times a second while polling; the
// captions and the frames around them are not drawn again each time.
class WhatChangesWhilePolling : public TForm1Test {
 protected:
  void SetUp() override {
    form.show();
    RunFor(100);
  }
  // What the control's group box painted after the change, once it is shown
  // (a repaint draws all it touches in one pass).
  std::string PaintedAfter(QWidget* control, const std::function<void()>& change) {
    PaintedWidgets painted(*control->parentWidget());
    RunFor(20);
    painted.Take();
    change();
    RunUntil([&] { return painted.Any(); });
    RunFor(20);
    return painted.Take();
  }
};

TEST_F(WhatChangesWhilePolling, ALampRepaintsItselfAlone) {
  for (const char* name : {"ComLed1", "ComLed2", "ComLed3", "ComLed4"}) {
    auto* lamp = Control<TComLed>(name);
    EXPECT_EQ(PaintedAfter(lamp, [&] { lamp->SetOn(true); }), name) << "on";
    EXPECT_EQ(PaintedAfter(lamp,
                           [&] {
                             lamp->SetOn(false);
                             RunUntil([&] { return !lamp->IsOn(); });
                           }),
              name)
        << "off";
  }
}

TEST_F(WhatChangesWhilePolling, AGaugeRepaintsItselfAlone) {
  for (const char* name : {"pb2", "ProgressBar1"}) {
    auto* gauge = Control<QProgressBar>(name);
    EXPECT_EQ(PaintedAfter(gauge, [&] { gauge->setValue(gauge->maximum() / 2); }), name);
  }
}

TEST_F(WhatChangesWhilePolling, ALiveValueRepaintsItselfAlone) {
  SessionView& view = form.View();
  EXPECT_EQ(PaintedAfter(Control("lbSpeed"), [&] { view.ShowLiveChannels({52, {}}); }), "lbSpeed");
  EXPECT_EQ(PaintedAfter(Control("lbThrottle"),
                         [&] {
                           view.ShowLiveChannels({52, 87.0});
                         }),
            "lbThrottle");
}

// What those repaints leave on the screen is what the window draws whole.
TEST_F(WhatChangesWhilePolling, TheScreenShowsTheWholeWindowsPicture) {
  for (const char* name : {"ComLed2", "ComLed4"}) Control<TComLed>(name)->SetOn(true);
  for (const char* name : {"pb2", "ProgressBar1"}) {
    auto* gauge = Control<QProgressBar>(name);
    gauge->setValue(gauge->maximum() / 2);
  }
  RunFor(50);
  QCoreApplication::sendPostedEvents();  // the last repaints asked for
  const QImage screen = form.screen()->grabWindow(form.winId()).toImage();
  const QImage whole = form.grab().toImage();
  ASSERT_EQ(screen.size(), whole.size());
  // The lamps' and the gauges' group boxes (the port box's cursor blinks elsewhere).
  for (const char* name : {"GroupBox3", "GroupBox4"}) {
    const QRect box = Control(name)->geometry();
    EXPECT_EQ(screen.copy(box).convertToFormat(QImage::Format_RGB32),
              whole.copy(box).convertToFormat(QImage::Format_RGB32))
        << name;
  }
}

TEST_F(TForm1Test, CaptionsFitTheirControls) {
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width())
        << b->objectName().toStdString();
  }
  for (QRadioButton* r : form.findChildren<QRadioButton*>()) {
    EXPECT_LE(r->sizeHint().width(), r->width()) << r->objectName().toStdString();
  }
  for (QLabel* l : form.findChildren<QLabel*>()) {
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
        << l->objectName().toStdString();
  }
}

TEST_F(TForm1Test, HiddenControlsHandSimulatedAnswersOver) {
  Control<QPushButton>("Button5")->click();
  EXPECT_EQ(form.Logic().phase(), LinkPhase::kReady);
  EXPECT_TRUE(Control("btObs")->isEnabled());
  Control<QPushButton>("Button10")->click();
  EXPECT_EQ(Text("Edit1"), "410C0C80");
  Control<QPushButton>("Button10")->click();
  EXPECT_EQ(Text("Edit1"), "410C0E10");
  EXPECT_EQ(form.FakeSpeed().raw(), 1000);
  Control<QLineEdit>("Edit1")->setText("Edit1");
  Control<QPushButton>("Button6")->click();
  const QStringList lines = LogLines();
  EXPECT_EQ(lines[lines.size() - 2].toStdString(), "edit1 : UNDEF 7");
  EXPECT_EQ(lines.last().toStdString(), "Réponse invalide.");
}

// Closes the next modal message box, noting its caption and text.
struct BoxCloser {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  DialogPlayer<QMessageBox> player{[this](QMessageBox& box) {
    caption = box.windowTitle();
    text = box.text();
    icon = box.icon();
    box.accept();
  }};
};

TEST_F(TForm1Test, AboutBoxCarriesTheApplicationTitle) {
  BoxCloser closer;
  Control<QPushButton>("Button1")->click();
  EXPECT_EQ(closer.caption, "OBD2Vantrel B1.0");
  EXPECT_TRUE(closer.text.startsWith("OBD->Vantrel Beta 1.0"));
  EXPECT_EQ(closer.icon, QMessageBox::NoIcon);
}

TEST_F(TForm1Test, FailedOpenShowsTheErrorBoxAndChangesNothing) {
  form.Logic().SelectPort("/dev/no-such-port");
  BoxCloser closer;
  Control<QPushButton>("btConn")->click();
  EXPECT_EQ(closer.caption, "OBD2Vantrel B1.0");
  EXPECT_TRUE(closer.text.startsWith("Unable to open com port /dev/no-such-port"));
  EXPECT_TRUE(closer.text.endsWith(")."));
  EXPECT_EQ(closer.icon, QMessageBox::Critical);
  EXPECT_TRUE(Control("btConn")->isEnabled());
  EXPECT_FALSE(Control("btDisco")->isEnabled());
  // The log says it too, in one line, as the box does.
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 13);
  EXPECT_EQ(lines.back(), closer.text);
}

TEST_F(TForm1Test, BrowseOpensInTheExportFolderAndFillsThePath) {
  const QString folder = QFileInfo(Text("edExp")).path();
  QString opened;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    opened = dialog->directory().absolutePath();
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("run2");
    static_cast<QDialog*>(dialog)->accept();
  });
  Control<QPushButton>("Button9")->click();
  EXPECT_EQ(opened, folder);
  EXPECT_EQ(Text("edExp"), folder + "/run2.txt");
}

TEST_F(TForm1Test, HelpButtonDoesNothing) {
  const QStringList before = LogLines();
  Control<QPushButton>("Button2")->click();
  EXPECT_EQ(LogLines(), before);
}

TEST_F(TForm1Test, SimulatorEntryProvesTheLinkWithoutACar) {
  auto* ports = Control<QComboBox>("ComComboBox1");
  EXPECT_NE(ports->currentText(), "Simulateur ELM323");  // never selected at start
  ports->setCurrentIndex(ports->findText("Simulateur ELM323"));
  Control<QPushButton>("btConn")->click();
  ASSERT_TRUE(RunUntil([&] { return LogLines().contains("Connection fonctionnelle."); }, 10000));
  EXPECT_TRUE(LogLines().contains("Ouverture du port Simulateur ELM323"));
  EXPECT_TRUE(Control<TComLed>("ComLed1")->IsOn());
  EXPECT_TRUE(Control("btDemAcq")->isEnabled());
  Control<QPushButton>("btDisco")->click();
  EXPECT_EQ(LogLines().last(), "Fermeture du port...");
}

TEST_F(TForm1Test, PortListEndsWithTheNetworkAdapterAndBothSimulators) {
  auto* ports = Control<QComboBox>("ComComboBox1");
  ASSERT_GE(ports->count(), 3);
  const int n = ports->count();
  EXPECT_EQ(ports->itemText(n - 3), PortList::kWifiEntry);
  EXPECT_EQ(ports->itemText(n - 2), "Simulateur ELM323");
  EXPECT_EQ(ports->itemText(n - 1), "Simulateur ELM327");
  EXPECT_TRUE(ports->isEditable());
  EXPECT_EQ(ports->geometry(), QRect(40, 21, 129, 21));
}

TEST_F(TForm1Test, TypedAddressConnectsOverTheNetwork) {
  QTcpServer adapter;
  ASSERT_TRUE(adapter.listen(QHostAddress::LocalHost, 0));
  const QString address = "127.0.0.1:" + QString::number(adapter.serverPort());
  Control<QComboBox>("ComComboBox1")->lineEdit()->setText(address);  // as typed
  Control<QPushButton>("btConn")->click();
  EXPECT_TRUE(LogLines().contains("Ouverture du port " + address));
  ASSERT_TRUE(RunUntil([&] { return adapter.hasPendingConnections(); }));
  QTcpSocket* peer = adapter.nextPendingConnection();
  ASSERT_TRUE(RunUntil([&] { return peer->bytesAvailable() > 0; }));  // the first command
  Control<QPushButton>("btDisco")->click();
  EXPECT_EQ(LogLines().last(), "Fermeture du port...");
  EXPECT_TRUE(RunUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(TForm1Test, Elm327SimulatorEntryProvesTheLink) {
  auto* ports = Control<QComboBox>("ComComboBox1");
  ports->setCurrentIndex(ports->findText("Simulateur ELM327"));
  Control<QPushButton>("btConn")->click();
  ASSERT_TRUE(RunUntil([&] { return LogLines().contains("Connection fonctionnelle."); }, 10000));
  EXPECT_TRUE(LogLines().contains("Ouverture du port Simulateur ELM327"));
  // The reset sent at 9600 reaches a chip at 38400 as unreadable bytes: the
  // search says so once, never with a bare "Erreur".
  EXPECT_EQ(LogLines().count("Octets illisibles à 9600 bauds : l'interface parle à une autre "
                             "vitesse."),
            1);
  EXPECT_FALSE(LogLines().contains("Erreur"));
  Control<QPushButton>("btDisco")->click();
}

}  // namespace
