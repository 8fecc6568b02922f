/*
 * Builds the main window's controls at fixed pixel positions and keeps pointers to those that
 * other code reads or changes. The constructor sets up the window, then calls one method per area;
 * a group's children are placed in the group's own coordinates. The accessible names come after
 * all of them, because they look labels up by object name and use the stored pointers. Controls
 * are made in their starting state, several of them disabled, and no signal is connected here.
 */
#include "app/WindowLayout.h"

#include <QFont>
#include <QIcon>
#include <QScrollBar>
#include <initializer_list>

#include "app/FixedControls.h"
#include "app/GroupBackgroundFill.h"
#include "app/PortComboBox.h"
#include "app/WebLinks.h"
#include "app/WindowTexts.h"

using namespace FixedControls;

WindowLayout::WindowLayout(QWidget& window, const std::filesystem::path& deviceDir,
                           const ImageCanvas& canvas) {
  window.setObjectName("TForm1");
  window.setWindowTitle(QString::fromUtf8(WindowTexts::kCaption));
  // No maximise button is asked for, and the fixed size below keeps the absolute positions from
  // needing any rescaling.
  window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  window.setFixedSize(857, 566);

  BuildHeader(window);
  BuildConfiguration(window, deviceDir);
  BuildPilotage(window);
  BuildControle(window);
  BuildChartGroup(window, canvas);
  BuildAbout(window);
  BuildHiddenControls(window);
  NameForScreenReaders(window);
  // Resources in a static library may not register by themselves, as the linker can leave their
  // object file out. The call must come before the ":/icons" path is used, or the icon may not be
  // found.
  Q_INIT_RESOURCE(obd2vantrel);  // the icon is in the window's static library
  window.setWindowIcon(QIcon(":/icons/obd2vantrel.svg"));
}

// The labels are children of the window, not of the bevel, so their positions are window
// coordinates, and they are made after the bevel so that they show over it.
void WindowLayout::BuildHeader(QWidget& window) {
  Bevel1 = MakeBevel(&window, "Bevel1", QFrame::Panel | QFrame::Raised, 8, 8, 841, 81);
  Label1 = MakeLabel(&window, "Label1", "OBD to Vantrel", 16, 16);
  QFont big("Arial");
  big.setPixelSize(48);
  Label1->setFont(big);
  Label1->setStyleSheet("color: blue;");
  Label1->adjustSize();
  Label2 = MakeLabel(&window, "Label2", "Exportation de mesures", 352, 56);
  QFont medium("Arial");
  medium.setPixelSize(24);
  Label2->setFont(medium);
  Label2->setStyleSheet("color: red; background: transparent;");
  Label2->adjustSize();
  Label3 = MakeLabel(&window, "Label3", "OBD2Vantrel 2026", 0, 72);
  // 849 is the panel's right edge (8 + 841) and 8 the margin inside it: a label 100 wide starts at
  // 741. The width is known only once the label is made, hence the x of 0 above.
  Label3->move(849 - 8 - Label3->width(), 72);  // right-aligned within the header
}

void WindowLayout::BuildConfiguration(QWidget& window, const std::filesystem::path& deviceDir) {
  GroupBox1 = MakeGroup(&window, "GroupBox1", "Configuration", 8, 96, 185, 201);
  MakeLabel(GroupBox1, "Label14", "Port :", 8, 25);
  ComComboBox1 = Named(new PortComboBox(deviceDir, GroupBox1), "ComComboBox1");
  ComComboBox1->setGeometry(40, 21, 129, 21);
  // Starts at -2 and is 187 wide, so it ends at 185, the group's width, and the line runs across
  // from border to border.
  MakeBevel(GroupBox1, "Bevel5", QFrame::HLine | QFrame::Sunken, -2, 46, 187, 3);
  MakeLabel(GroupBox1, "Label16", "Fichier d'exportation :", 8, 50);
  edExp = MakeEdit(GroupBox1, "edExp", "", 8, 66, 169, 21);
  MakeLoweredBevel(GroupBox1, "Bevel4", 0, 88, 81, 50);
  MakeLabel(GroupBox1, "Label18", "Exportation :", 8, 91);
  RadioButton1 = Named(new QRadioButton("Directe", GroupBox1), "RadioButton1");
  RadioButton1->setGeometry(8, 106, 65, 17);
  // Direct is the mode until WindowChoices restores another. The two buttons exclude each other
  // because they share GroupBox1 as parent.
  RadioButton1->setChecked(true);
  RadioButton2 = Named(new QRadioButton("Interpolée", GroupBox1), "RadioButton2");
  RadioButton2->setGeometry(8, 119, 65, 17);
  // A small indicator, as the layout was drawn for, so the captions fit.
  for (QRadioButton* r : {RadioButton1, RadioButton2}) {
    r->setStyleSheet(
        "QRadioButton { spacing: 2px; } QRadioButton::indicator { width: 11px; height: 11px; }");
  }
  Button9 = MakeButton(GroupBox1, "Button9", "Parcourir", 96, 98);
  MakeBevel(GroupBox1, "Bevel3", QFrame::HLine | QFrame::Sunken, 0, 138, 185, 2);
  edCmd = MakeEdit(GroupBox1, "edCmd", "atz", 8, 144, 169, 21);
  btMCmd = MakeButton(GroupBox1, "btMCmd", "Envoi manuel de commande", 8, 168, 169, 25);
  btMCmd->setEnabled(false);
}

void WindowLayout::BuildPilotage(QWidget& window) {
  GroupBox5 = MakeGroup(&window, "GroupBox5", "Pilotage", 200, 96, 457, 201);
  MakeLabel(GroupBox5, "Label17", "Interface :", 16, 24);
  btConn = MakeButton(GroupBox5, "btConn", "Connecter", 16, 40);
  btDisco = MakeButton(GroupBox5, "btDisco", "Déconnecter", 16, 72);
  btDisco->setEnabled(false);
  cbRpmOnly = Named(new QCheckBox("Régime seul", GroupBox5), "cbRpmOnly");
  cbRpmOnly->setGeometry(16, 112, 81, 17);
  cbRpmOnly->setAccessibleName("Régime seul, sans les autres voies");
  cbRpmOnly->setToolTip(
      "Lit le régime seul, sans vitesse, papillon ni air : le régime au débit le plus élevé.\n"
      "Pris en compte à la prochaine connexion (« Connecter »).");
  Memo = Named(new QPlainTextEdit(GroupBox5), "Memo");
  Memo->setGeometry(104, 16, 345, 169);
  Memo->setReadOnly(true);
  Memo->setUndoRedoEnabled(false);  // the log is never edited: no history per line
  // With the bar always there, the width for the text stays the same and the lines are not wrapped
  // anew when the log outgrows the box.
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The scroll bar, moved on every flush of the log, draws all of itself: the
  // group box behind it is not painted again.
  Memo->verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowLayout::BuildControle(QWidget& window) {
  GroupBox3 = MakeGroup(&window, "GroupBox3", "Contrôle", 664, 96, 185, 201);
  MakeBevel(GroupBox3, "Bevel2", QFrame::Panel | QFrame::Sunken, 8, 96, 169, 97);
  MakeLabel(GroupBox3, "Label5", "0", 16, 16);
  MakeLabel(GroupBox3, "Label4", "Débit", 72, 16);
  Label6 = MakeLabel(GroupBox3, "Label6", "1,2K", 152, 16);
  ProgressBar1 = Named(new QProgressBar(GroupBox3), "ProgressBar1");
  ProgressBar1->setGeometry(16, 32, 150, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ComLed1 = Named(new TComLed(TComLed::Colour::Green, GroupBox3), "ComLed1");
  ComLed1->setGeometry(24, 56, 25, 25);
  ComLed2 = Named(new TComLed(TComLed::Colour::Red, GroupBox3), "ComLed2");
  ComLed2->setGeometry(120, 56, 25, 25);
  ComLed3 = Named(new TComLed(TComLed::Colour::Red, GroupBox3), "ComLed3");
  ComLed3->setGeometry(144, 56, 25, 25);
  MakeLabel(GroupBox3, "Label7", "Connecté", 16, 80);
  MakeLabel(GroupBox3, "Label8", "Rx / Tx", 128, 80);
  MakeLabel(GroupBox3, "Label9", "Transferts :", 16, 104);
  MakeLabel(GroupBox3, "Label10", "Down :", 17, 121);
  // The labels lbOut, lbIn, lbTime and lbFreq start with their own names as text; TForm1 writes
  // the first values and fits their size.
  lbOut = MakeLabel(GroupBox3, "lbOut", "lbOut", 65, 121);
  MakeLabel(GroupBox3, "Label11", "Up :", 17, 137);
  lbIn = MakeLabel(GroupBox3, "lbIn", "lbIn", 65, 137);
  MakeLabel(GroupBox3, "Label12", "Durée de connection :", 16, 156);
  lbTime = MakeLabel(GroupBox3, "lbTime", "lbTime", 128, 156);
  MakeLabel(GroupBox3, "Label13", "Fréquence :", 16, 172);
  lbFreq = MakeLabel(GroupBox3, "lbFreq", "lbFreq", 128, 172);
  new GroupBackgroundFill(*GroupBox3,
                          {ProgressBar1, ComLed1, ComLed2, ComLed3, lbOut, lbIn, lbTime, lbFreq});
}

void WindowLayout::BuildChartGroup(QWidget& window, const ImageCanvas& canvas) {
  GroupBox4 =
      MakeGroup(&window, "GroupBox4", "Visualisation / Correction / Exportation", 8, 304, 841, 209);
  MakeLabel(GroupBox4, "Label15", "Acquisition :", 8, 24);
  btObs = MakeButton(GroupBox4, "btObs", "Observer", 8, 48);
  btDemAcq = MakeButton(GroupBox4, "btDemAcq", "Démarrer", 8, 120);
  btStopAcq = MakeButton(GroupBox4, "btStopAcq", "Stopper", 8, 152);
  for (QPushButton* b : {btObs, btDemAcq, btStopAcq}) b->setEnabled(false);
  lbRpm = MakeLabel(GroupBox4, "lbRpm", "0 RPM", 101, 19);
  lbRpmMax = MakeLabel(GroupBox4, "lbRpmMax", "7000", 108, 31);
  pb2 = Named(new QProgressBar(GroupBox4), "pb2");
  pb2->setOrientation(Qt::Vertical);
  pb2->setGeometry(112, 43, 17, 137);
  // One step for 10 RPM, going by the 0 and 7000 written at its ends: 3500 RPM would be 350, half
  // way.
  pb2->setRange(0, 700);
  pb2->setValue(0);
  pb2->setTextVisible(false);
  MakeLabel(GroupBox4, "lbRpmMin", "0", 117, 184);
  // The live values in the room between "Observer" and "Démarrer", left of
  // the gauge; their size stays whatever they show.
  lbSpeed = MakeFixedLabel(GroupBox4, "lbSpeed", 8, 79);
  lbThrottle = MakeFixedLabel(GroupBox4, "lbThrottle", 8, 97);
  Shape1 = Named(new QFrame(GroupBox4), "Shape1");
  // One pixel larger than the chart on each side (553 x 177 around 551 x 175), which leaves room
  // for the black border.
  Shape1->setGeometry(152, 24, 553, 177);
  Shape1->setStyleSheet("QFrame#Shape1 { background: white; border: 1px solid black; }");
  img1 = Named(new ChartImage(canvas, GroupBox4), "img1");
  // The same 551 x 175 that TForm1 gives the canvas, so the drawing and the control match; change
  // both together.
  img1->setGeometry(153, 25, 551, 175);
  auto* label19 = MakeLabel(GroupBox4, "Label19", "RPM", 155, 27);
  auto* label20 = MakeLabel(GroupBox4, "Label20", "T(s)", 682, 166);
  for (QLabel* l : {label19, label20}) {
    // The two captions lie over the chart: mouse events pass through them to img1, so that a drag
    // begun on a caption still reaches the selection handlers.
    l->setStyleSheet("color: red; background: transparent;");
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->raise();
  }
  // The selection's frame over the chart, made after img1 so that it lies above it. Its position
  // and width here are only a start, as it is hidden for now. Without a system background Qt does
  // not fill it first, and the chart can stay visible inside.
  bvSelec = MakeLoweredBevel(GroupBox4, "bvSelec", 312, 25, 50, 156);
  bvSelec->setAttribute(Qt::WA_NoSystemBackground);
  bvSelec->hide();
  btSelec = MakeButton(GroupBox4, "btSelec", "Sélectionner intervalle", 712, 24, 121, 25);
  btSelec->setEnabled(false);
  MakeLabel(GroupBox4, "Label21", "Intervalle :", 712, 56);
  edSelec = MakeEdit(GroupBox4, "edSelec", "0s -> 0s", 712, 72, 121, 21);
  edSelec->setReadOnly(true);
  btExp = MakeButton(GroupBox4, "btExp", "Exporter", 712, 104, 121, 25);
  btExp->setEnabled(false);
  ComLed4 = Named(new TComLed(TComLed::Colour::Red, GroupBox4), "ComLed4");
  ComLed4->setGeometry(720, 144, 25, 25);
  Label22 = MakeLabel(GroupBox4, "Label22", "enr", 760, 152);
  new GroupBackgroundFill(*GroupBox4, {lbRpm, lbRpmMax, pb2, lbSpeed, lbThrottle, ComLed4});
}

void WindowLayout::BuildAbout(QWidget& window) {
  GroupBox2 = MakeGroup(&window, "GroupBox2", "A propos", 8, 512, 841, 49);
  Button1 = MakeButton(GroupBox2, "Button1", "A propos", 8, 16);
  Button2 = MakeButton(GroupBox2, "Button2", "Aide", 104, 16);
  Button3 = MakeButton(GroupBox2, "Button3", "Forum OBD", 200, 16);
  Button4 = MakeButton(GroupBox2, "Button4", WebLinks::kForumName, 296, 16);
  // Tab order follows creation order in Qt, so the keyboard reaches btExpCsv, btRuns and btCurves
  // before btVehicle and btPower, which stand to their left.
  btExpCsv = MakeButton(GroupBox2, "btExpCsv", "Exporter CSV", 528, 16, 97, 25);
  btExpCsv->setEnabled(false);
  btRuns = MakeButton(GroupBox2, "btRuns", "Enregistrements", 632, 16, 97, 25);
  btCurves = MakeButton(GroupBox2, "btCurves", "Courbes", 736, 16, 97, 25);
  btVehicle = MakeButton(GroupBox2, "btVehicle", "Véhicule", 392, 16, 64, 25);
  btPower = MakeButton(GroupBox2, "btPower", "Puissance", 460, 16, 64, 25);
}

// This class does not show these controls, but they must exist: TForm1 connects the buttons'
// clicks and reads and writes Edit1.
void WindowLayout::BuildHiddenControls(QWidget& window) {
  Edit1 = MakeEdit(&window, "Edit1", "Edit1", 456, 16, 121, 21);
  Button6 = MakeButton(&window, "Button6", "fake tampon", 584, 16);
  Button5 = MakeButton(&window, "Button5", "accessmax", 616, 40);
  Button10 = MakeButton(&window, "Button10", "Button10", 704, 56);
  // The list's type is spelled out because a line edit and buttons give no single type to deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Button6, Button5, Button10}) w->hide();
}

// Names for what a control's own text does not say; labels are read by their text.
void WindowLayout::NameForScreenReaders(QWidget& window) {
  // Names here must match those given in the Build methods; findChild returns null for one that
  // does not.
  auto label = [&window](const char* name) { return window.findChild<QLabel*>(name); };
  NameByLabel(ComComboBox1, label("Label14"));
  NameByLabel(edExp, label("Label16"));
  NameByLabel(edSelec, label("Label21"));
  edCmd->setAccessibleName("Commande manuelle");
  pb2->setAccessibleName("Régime moteur");
  // Takes the text as it is now, "0 RPM"; later changes of lbRpm do not reach the description by
  // themselves.
  pb2->setAccessibleDescription(lbRpm->text());
  // Shown without a caption: named for what they are, read with what they show.
  lbSpeed->setAccessibleName("Vitesse du véhicule");
  lbThrottle->setAccessibleName("Papillon des gaz");
  ProgressBar1->setAccessibleName("Débit");
  Memo->setAccessibleName("Journal de la session");
  img1->setAccessibleName("Courbe du régime");
  ComLed1->setAccessibleName("Connecté");
  ComLed2->setAccessibleName("Rx");
  ComLed3->setAccessibleName("Tx");
  ComLed4->setAccessibleName("Enregistrement");
}
