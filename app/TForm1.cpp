#include "app/TForm1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <span>

#include "acquisition/LiveChannelText.h"
#include "app/BevelFrame.h"
#include "app/ChartDescription.h"
#include "app/GroupBackgroundFill.h"
#include "app/WebLinks.h"
#include "common/Win1252.h"
#include "platform/EventGuard.h"
#include "platform/ExportFolder.h"
#include "platform/HelpDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PortList.h"
#include "platform/RegionalSettings.h"
#include "platform/RunOpenDialog.h"
#include "platform/RunsFolder.h"
#include "sim/elm327/Elm327Model.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kLiveLabelWidth = 96;
constexpr int kLiveLabelHeight = 16;

const char* const kHelpLines[] = {
    "OBD to Vantrel :",
    "Logiciel d'exportation de mesure temporelle de régime en vue d'une ",
    "exportation vers Vantrel.",
    "",
    "Mode d'emploi :",
    "-Sélection du Port de communication",
    "-Connecter l'interface au véhicule puis Connecter",
    "-Démarrer, et effectuer une acceleration à pleine charge du ralenti ",
    "au rupteur sur un rapport long (veuillez à votre propre sécurité en ce ",
    "faisant : route dégagée et cables de l'interface non gênants).",
    "-Stopper, sélectionner la zone temporelle d'exportation.",
    "-Exporter",
};

// The object name only: what screen readers read is the control's own text
// (labels, radio buttons, groups) or the name NameForScreenReaders gives.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int w = kButtonWidth, int h = kButtonHeight) {
  auto* button = Named(new QPushButton(text, parent), name);
  button->setGeometry(x, y, w, h);
  button->setAccessibleName(text);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = Named(new QLabel(text, parent), name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// An empty label of one line that keeps its size whatever it shows.
QLabel* MakeFixedLabel(QWidget* parent, const char* name, int x, int y) {
  auto* label = Named(new QLabel(parent), name);
  label->move(x, y);
  label->setFixedSize(kLiveLabelWidth, kLiveLabelHeight);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setGeometry(x, y, w, h);
  return edit;
}

QFrame* MakeBevel(QWidget* parent, const char* name, int shape, int x, int y, int w, int h) {
  auto* bevel = Named(new QFrame(parent), name);
  bevel->setFrameStyle(shape);
  bevel->setGeometry(x, y, w, h);
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

QFrame* MakeLoweredBevel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* bevel = Named(new BevelFrame(parent), name);
  bevel->setGeometry(x, y, w, h);
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

// What a screen reader reads after the control's name, set when it changes.
void Describe(QWidget* control, const QString& text) {
  if (control->accessibleDescription() != text) control->setAccessibleDescription(text);
}

// The label's caption names the control, and the label points to it, so a
// screen reader reads the caption with the control.
void NameByLabel(QWidget* control, QLabel* label) {
  label->setBuddy(control);
  control->setAccessibleName(label->text());
}

// The credits as the program holds them, the two lines parted by LF CR.
const char kAboutText[] =
    "OBD->Vantrel Beta 1.0, par le projet OBD2Vantrel (2026)\n\r"
    "Mesure du régime moteur par interface ELM323, pour Vantrel.";

// A message box draws CR and LF each as a break: LF CR, CR LF and a lone CR
// become one LF.
std::string OneBreakPerLine(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view two = text.substr(i, 2);
    if (two == "\n\r" || two == "\r\n") ++i;
    shown += text[i] == '\r' ? '\n' : text[i];
  }
  return shown;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                     int h) {
  auto* group = Named(new QGroupBox(caption, parent), name);
  group->setGeometry(x, y, w, h);
  return group;
}

// Every event reaches the logic through the one guard.
std::function<void()> Guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] { EventGuard::Run(handler); };
}

// A user's text as the interface's Windows-1252 bytes.
std::string Bytes(const QString& text) {
  return Utf8ToWin1252(text.toStdString());
}

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || data->urls().size() != 1 || !data->urls().first().isLocalFile()) {
    return {};
  }
  return data->urls().first().toLocalFile();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      SaveDialog1(DefaultExportFolder()),
      canvas_(551, 175, ImageCanvas::ScreenRatio()),
      machinePort_(&clock_, devices_),
      elm323Simulator_(SimScenario{}, SimTiming::Realistic()),
      // The defaults: a genuine v2.1 on CAN 11/500, one ECU, at 38400 baud.
      elm327Simulator_(std::make_unique<Elm327Model>(SimScenario{}, Elm327Config{})),
      ComPort1({machinePort_, networkPort_, elm323Simulator_, elm327Simulator_}),
      alarm_([this] { logic_->AlarmRang(); }),
      watchdog_([this] { logic_->WatchdogRang(); }) {
  setObjectName("TForm1");
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(857, 566);

  BuildHeader();
  BuildConfiguration();
  BuildPilotage();
  BuildControle();
  BuildChartGroup();
  BuildAbout();
  BuildHiddenControls();
  NameForScreenReaders();
  Q_INIT_RESOURCE(obd2vantrel);  // the icon is in the window's static library
  setWindowIcon(QIcon(":/icons/obd2vantrel.svg"));

  log_ = std::make_unique<MemoLog>(*Memo);
  WriteHelpLines();
  MessageBoxes::SetErrorLog([this](const std::string& line) {
    log_->Append(line);
    log_->Flush();  // before the box holds the window
  });
  logic_ = std::make_unique<Obd2Vantrel>(
      Obd2VantrelEnvironment{ComPort1, *log_, *this, *this, canvas_, clock_, DecimalSeparator(),
                             [this] { ShowNewChart(); }, &alarm_, &watchdog_, RunsFolder(),
                             MessageBoxes::kApplicationTitle});
  curves_ = std::make_unique<CurvesWindow>(*logic_, *this);
  dyno_ = std::make_unique<DynoWindows>(
      *this, *logic_, *log_, [this] { return edExp->text().toStdString(); }, DecimalSeparator());
  SelectDefaultPort();
  for (DeliveringSerialPort* port : std::initializer_list<DeliveringSerialPort*>{
           &machinePort_, &networkPort_, &elm323Simulator_, &elm327Simulator_}) {
    port->SetLamps([this](bool on) { ComLed2->SetOn(on); },
                   [this](bool on) { ComLed3->SetOn(on); });
  }
  ConnectHandlers();
  setAcceptDrops(true);

  edExp->setText(QString::fromStdString(SaveDialog1.DefaultExportPath()));
  lbOut->setText("0 o/s");
  lbIn->setText("0 o/s");
  lbTime->setText("0s");
  lbFreq->setText("0Hz");
  for (QLabel* label : {lbOut, lbIn, lbTime, lbFreq}) label->adjustSize();
  RememberChoices();
  logic_->DrawEmptyChart();
}

TForm1::~TForm1() {
  dyno_.reset();
  curves_.reset();
  MessageBoxes::SetErrorLog(nullptr);
  logic_.reset();  // the logic detaches from the ports before they go
}

void TForm1::BuildHeader() {
  Bevel1 = MakeBevel(this, "Bevel1", QFrame::Panel | QFrame::Raised, 8, 8, 841, 81);
  Label1 = MakeLabel(this, "Label1", "OBD to Vantrel", 16, 16);
  QFont big("Arial");
  big.setPixelSize(48);
  Label1->setFont(big);
  Label1->setStyleSheet("color: blue;");
  Label1->adjustSize();
  Label2 = MakeLabel(this, "Label2", "Exportation de mesures", 352, 56);
  QFont medium("Arial");
  medium.setPixelSize(24);
  Label2->setFont(medium);
  Label2->setStyleSheet("color: red; background: transparent;");
  Label2->adjustSize();
  Label3 = MakeLabel(this, "Label3", "OBD2Vantrel 2026", 0, 72);
  Label3->move(849 - 8 - Label3->width(), 72);  // right-aligned within the header
}

void TForm1::BuildConfiguration() {
  GroupBox1 = MakeGroup(this, "GroupBox1", "Configuration", 8, 96, 185, 201);
  MakeLabel(GroupBox1, "Label14", "Port :", 8, 25);
  ComComboBox1 = Named(new PortComboBox(devices_.dir(), GroupBox1), "ComComboBox1");
  ComComboBox1->setGeometry(40, 21, 129, 21);
  MakeBevel(GroupBox1, "Bevel5", QFrame::HLine | QFrame::Sunken, -2, 46, 187, 3);
  MakeLabel(GroupBox1, "Label16", "Fichier d'exportation :", 8, 50);
  edExp = MakeEdit(GroupBox1, "edExp", "", 8, 66, 169, 21);
  MakeLoweredBevel(GroupBox1, "Bevel4", 0, 88, 81, 50);
  MakeLabel(GroupBox1, "Label18", "Exportation :", 8, 91);
  RadioButton1 = Named(new QRadioButton("Directe", GroupBox1), "RadioButton1");
  RadioButton1->setGeometry(8, 106, 65, 17);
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

void TForm1::BuildPilotage() {
  GroupBox5 = MakeGroup(this, "GroupBox5", "Pilotage", 200, 96, 457, 201);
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
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The scroll bar, moved on every flush of the log, draws all of itself: the
  // group box behind it is not painted again.
  Memo->verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TForm1::BuildControle() {
  GroupBox3 = MakeGroup(this, "GroupBox3", "Contrôle", 664, 96, 185, 201);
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

void TForm1::BuildChartGroup() {
  GroupBox4 =
      MakeGroup(this, "GroupBox4", "Visualisation / Correction / Exportation", 8, 304, 841, 209);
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
  pb2->setRange(0, 700);
  pb2->setValue(0);
  pb2->setTextVisible(false);
  MakeLabel(GroupBox4, "lbRpmMin", "0", 117, 184);
  // The live values in the room between "Observer" and "Démarrer", left of
  // the gauge; their size stays whatever they show.
  lbSpeed = MakeFixedLabel(GroupBox4, "lbSpeed", 8, 79);
  lbThrottle = MakeFixedLabel(GroupBox4, "lbThrottle", 8, 97);
  Shape1 = Named(new QFrame(GroupBox4), "Shape1");
  Shape1->setGeometry(152, 24, 553, 177);
  Shape1->setStyleSheet("QFrame#Shape1 { background: white; border: 1px solid black; }");
  img1 = Named(new ChartImage(canvas_, GroupBox4), "img1");
  img1->setGeometry(153, 25, 551, 175);
  auto* label19 = MakeLabel(GroupBox4, "Label19", "RPM", 155, 27);
  auto* label20 = MakeLabel(GroupBox4, "Label20", "T(s)", 682, 166);
  for (QLabel* l : {label19, label20}) {
    l->setStyleSheet("color: red; background: transparent;");
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->raise();
  }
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

void TForm1::BuildAbout() {
  GroupBox2 = MakeGroup(this, "GroupBox2", "A propos", 8, 512, 841, 49);
  Button1 = MakeButton(GroupBox2, "Button1", "A propos", 8, 16);
  Button2 = MakeButton(GroupBox2, "Button2", "Aide", 104, 16);
  Button3 = MakeButton(GroupBox2, "Button3", "Forum OBD", 200, 16);
  Button4 = MakeButton(GroupBox2, "Button4", WebLinks::kForumName, 296, 16);
  btExpCsv = MakeButton(GroupBox2, "btExpCsv", "Exporter CSV", 528, 16, 97, 25);
  btExpCsv->setEnabled(false);
  btRuns = MakeButton(GroupBox2, "btRuns", "Enregistrements", 632, 16, 97, 25);
  btCurves = MakeButton(GroupBox2, "btCurves", "Courbes", 736, 16, 97, 25);
  btVehicle = MakeButton(GroupBox2, "btVehicle", "Véhicule", 392, 16, 64, 25);
  btPower = MakeButton(GroupBox2, "btPower", "Puissance", 460, 16, 64, 25);
}

void TForm1::BuildHiddenControls() {
  Edit1 = MakeEdit(this, "Edit1", "Edit1", 456, 16, 121, 21);
  Button6 = MakeButton(this, "Button6", "fake tampon", 584, 16);
  Button5 = MakeButton(this, "Button5", "accessmax", 616, 40);
  Button10 = MakeButton(this, "Button10", "Button10", 704, 56);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Button6, Button5, Button10}) w->hide();
}

// The port of the last start while it is listed (or a typed address), else
// the first listed; none remembered, the first serial port, shown as typed
// where the machine has none.
void TForm1::SelectDefaultPort() {
  std::vector<std::string> entries;
  for (int i = 0; i < ComComboBox1->count(); ++i) {
    entries.push_back(ComComboBox1->itemText(i).toStdString());
  }
  const std::string port = RememberedChoices::PortToSelect(remembered_.Port(), entries,
                                                           PortList::FirstStartPort(entries));
  const QString text = QString::fromStdString(port);
  ComComboBox1->setCurrentIndex(ComComboBox1->findText(text));
  if (ComComboBox1->currentIndex() < 0) ComComboBox1->setEditText(text);
  logic_->SelectPort(port);
}

void TForm1::RememberChoices() {
  if (const std::optional<std::string> path = remembered_.ExportPath()) {
    edExp->setText(QString::fromStdString(*path));
  }
  if (const std::optional<bool> interpolated = remembered_.Interpolated()) {
    (*interpolated ? RadioButton2 : RadioButton1)->setChecked(true);
  }
  connect(edExp, &QLineEdit::textChanged, this,
          [this](const QString& path) { remembered_.SetExportPath(path.toStdString()); });
  connect(RadioButton2, &QRadioButton::toggled, this,
          [this](bool on) { remembered_.SetInterpolated(on); });
  logic_->SetSpeedRaiseWanted(remembered_.RaiseSpeed().value_or(true));
  cbRpmOnly->setChecked(remembered_.EngineSpeedOnly().value_or(false));
  logic_->SetChannelsWanted(!cbRpmOnly->isChecked());
  connect(cbRpmOnly, &QCheckBox::toggled, this, [this](bool alone) {
    remembered_.SetEngineSpeedOnly(alone);
    logic_->SetChannelsWanted(!alone);
  });
}

// Names for what a control's own text does not say; labels are read by their text.
void TForm1::NameForScreenReaders() {
  auto label = [this](const char* name) { return findChild<QLabel*>(name); };
  NameByLabel(ComComboBox1, label("Label14"));
  NameByLabel(edExp, label("Label16"));
  NameByLabel(edSelec, label("Label21"));
  edCmd->setAccessibleName("Commande manuelle");
  pb2->setAccessibleName("Régime moteur");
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

void TForm1::WriteHelpLines() {
  for (const char* line : kHelpLines) log_->Append(line);
  log_->Flush();
}

void TForm1::ConnectHandlers() {
  Obd2Vantrel& logic = *logic_;
  auto on = [](QPushButton* button, std::function<void()> handler) {
    QObject::connect(button, &QPushButton::clicked, button, Guarded(std::move(handler)));
  };
  on(btConn, [&logic] { logic.Connect(); });
  on(btDisco, [&logic] { logic.Disconnect(); });
  on(btMCmd, [this, &logic] { logic.SendManualCommand(Bytes(edCmd->text())); });
  on(btObs, [&logic] { logic.Observe(); });
  on(btDemAcq, [&logic] { logic.StartCapture(); });
  on(btStopAcq, [&logic] { logic.StopCapture(); });
  on(btSelec, [&logic] { logic.ArmSelection(); });
  on(btExp, [this, &logic] {
    logic.Export(edExp->text().toStdString(),
                 RadioButton2->isChecked() ? ExportMode::Interpolated : ExportMode::Direct);
  });
  on(btExpCsv, [this, &logic] {
    logic.ExportCsv(edExp->text().toStdString(), [this](const std::string& question) {
      return QMessageBox::question(this, QString::fromUtf8(MessageBoxes::kApplicationTitle),
                                   QString::fromStdString(question)) == QMessageBox::Yes;
    });
  });
  on(Button9, [this] { Button9Click(); });
  on(Button1, [this] { Button1Click(); });
  on(Button2, [this] { HelpDialog::Show(this); });
  on(Button3, [] { QDesktopServices::openUrl(QUrl(WebLinks::kObdSite)); });
  on(Button4, [] { QDesktopServices::openUrl(QUrl(WebLinks::kForumThread)); });
  on(Button5, [&logic] { logic.ForceReady(); });
  on(Button6, [this, &logic] { logic.HandleAnswer(Bytes(Edit1->text())); });
  on(Button10, [this] { Button10Click(); });
  on(btRuns, [this] { ShowRuns(); });
  on(btCurves, [this] { curves_->Show({}); });
  on(btVehicle, [this] { dyno_->ShowVehicleDialog(); });
  on(btPower, [this] { dyno_->ShowPower(); });
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, Guarded([this] { OpenRunDialog(); }));
  img1->SetOnMouseDown([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseDown(x); }); });
  img1->SetOnMouseMove([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseMove(x); }); });
  img1->SetOnMouseUp([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseUp(x); }); });
  // A choice in the list and a typed name both change the text.
  connect(ComComboBox1, &QComboBox::currentTextChanged, this,
          Guarded([this] { ComComboBox1Change(); }));
  displayTimer_.setSingleShot(true);
  connect(&displayTimer_, &QTimer::timeout, this, [this] { ShowPendingDisplay(); });
  Timer1.setInterval(1000);
  connect(&Timer1, &QTimer::timeout, this, Guarded([&logic] { logic.Tick(); }));
}

// The list stays open beside the window, as the curves do: a capture goes on meanwhile.
void TForm1::ShowRuns() {
  if (runsDialog_ == nullptr) {
    runsDialog_ =
        new RunsDialog(RunsFolder(),
                       {[this](const std::string& path) { OpenRun(QString::fromStdString(path)); },
                        [this](const std::vector<std::string>& paths) {
                          curves_->Show(paths);
                          dyno_->LayOver(paths);
                        },
                        [this](const std::string& path) { return logic_->MayDeleteRun(path); }},
                       this);
  }
  runsDialog_->Refresh();
  runsDialog_->show();
  runsDialog_->raise();
}

void TForm1::Button1Click() {
  MessageBoxes::ShowInformation(OneBreakPerLine(kAboutText));
}

void TForm1::Button9Click() {
  if (const std::optional<std::string> path = SaveDialog1.Run(this)) {
    edExp->setText(QString::fromStdString(*path));
  }
}

void TForm1::Button10Click() {
  const std::string text = fakeSpeedAnswer_.Next();
  Edit1->setText(QString::fromStdString(text));
  logic_->HandleAnswer(text);
}

void TForm1::OpenRunDialog() {
  if (const std::optional<std::string> path =
          RunOpenDialog::Run(this, logic_->journal().folder())) {
    OpenRun(QString::fromStdString(*path));
  }
}

void TForm1::OpenRun(const QString& path) {
  EventGuard::Run([&] { logic_->OpenRun(path.toStdString()); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenRun(path);
}

void TForm1::ComComboBox1Change() {
  const std::string port = ComComboBox1->currentText().toStdString();
  logic_->SelectPort(port);
  remembered_.SetPort(port);
}

void TForm1::closeEvent(QCloseEvent* event) {
  EventGuard::Run([this] { logic_->Close(); });
  log_->Flush();
  event->accept();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
}

// The buttons and the "Connecté" lamp in each phase of the link: connect
// while idle, the rest once connected, acquisition once the link is proved.
void TForm1::ShowPhase(LinkPhase phase) {
  const bool connected = phase != LinkPhase::kIdle;
  const bool proved = connected && phase != LinkPhase::kConnecting;
  btConn->setEnabled(!connected);
  btDisco->setEnabled(connected);
  btMCmd->setEnabled(connected);
  btObs->setEnabled(proved);
  btDemAcq->setEnabled(proved);
  btStopAcq->setEnabled(proved);
  ComLed1->SetOn(proved);
}

// The hidden "accessmax": the acquisition controls and the lamp, as if proved.
void TForm1::ShowLinkForced() {
  ComLed1->SetOn(true);
  for (QPushButton* button : {btMCmd, btObs, btDemAcq, btStopAcq}) button->setEnabled(true);
}

// The other buttons stay as they were: what they would do is refused in the log.
void TForm1::ShowLinkLost() {
  ComLed1->SetOn(false);
  btConn->setEnabled(false);
  btDisco->setEnabled(true);
}

void TForm1::AllowSelection() {
  btSelec->setEnabled(true);
}

void TForm1::AllowExport() {
  btExp->setEnabled(true);
  btExpCsv->setEnabled(true);
}

void TForm1::ForbidExport() {
  btExp->setEnabled(false);
  btExpCsv->setEnabled(false);
}

void TForm1::ShowInterval(std::string_view text) {
  if (curves_) curves_->Follow();
  edSelec->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (dyno_) dyno_->RunChanged();
}

void TForm1::ShowEngineSpeed(int rpm) {
  SetLabelText(lbRpm, std::to_string(rpm) + " RPM");
  pendingGauge_ = rpm / 10;
  ScheduleDisplay();
}

// The gauge counts in tens of rpm.
void TForm1::ShowEngineSpeedScale(int fullScaleRpm) {
  pb2->setMaximum(fullScaleRpm / 10);
  SetLabelText(lbRpmMax, std::to_string(fullScaleRpm));
}

void TForm1::ShowLiveChannels(const LiveChannels& live) {
  SetLabelText(lbSpeed, VehicleSpeedText(live.vehicleSpeed));
  SetLabelText(lbThrottle, ThrottleText(live.throttle));
}

void TForm1::ShowControlFigures(const ControlFigures& figures) {
  SetLabelText(lbFreq, figures.answersPerSecond);
  SetLabelText(lbOut, figures.received);
  SetLabelText(lbIn, figures.sent);
  SetLabelText(lbTime, figures.duration);
  ProgressBar1->setValue(figures.throughputPercent);
}

void TForm1::ShowThroughputScale(std::string_view label) {
  SetLabelText(Label6, label);
}

void TForm1::SetLabelText(QLabel* label, std::string_view text) {
  pendingTexts_[label] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  ScheduleDisplay();
}

// Labels and the gauge change on every answer; they are shown from the event
// loop, so an answer's handling and the request that follows it never wait
// for text layout or a paint, and at most every kDisplayIntervalMs: a fast
// link's answers are not each laid out and painted, which no one could read.
void TForm1::ScheduleDisplay() {
  if (displayTimer_.isActive()) return;
  const qint64 since = displayShown_.isValid() ? displayShown_.elapsed() : kDisplayIntervalMs;
  displayTimer_.start(static_cast<int>(std::max<qint64>(0, kDisplayIntervalMs - since)));
}

void TForm1::ShowPendingDisplay() {
  displayShown_.start();
  for (const auto& [label, text] : pendingTexts_) {
    if (label->text() == text) continue;
    label->setText(text);
    label->adjustSize();
  }
  pendingTexts_.clear();
  if (pendingGauge_) pb2->setValue(*pendingGauge_);
  pendingGauge_.reset();
  // The gauge is read with the engine speed the label shows, the live values with theirs.
  Describe(pb2, lbRpm->text());
  Describe(lbSpeed, lbSpeed->text());
  Describe(lbThrottle, lbThrottle->text());
}

void TForm1::ShowNewChart() {
  if (curves_) curves_->Follow();
  img1->update();
  img1->setAccessibleDescription(
      QString::fromStdString(ChartDescription(logic_->store(), DecimalSeparator())));
}

void TForm1::ShowRecording(bool on) {
  ComLed4->SetOn(on);
}

void TForm1::SetTicking(bool running) {
  if (running) {
    Timer1.start();
  } else {
    Timer1.stop();
  }
}

void TForm1::ShowMessage(std::string_view text) {
  log_->Flush();
  MessageBoxes::ShowInformation(std::string(text));
}

int TForm1::ImageLeft() const {
  return img1->x();
}

int TForm1::ImageWidth() const {
  return img1->width();
}

int TForm1::FrameLeft() const {
  return bvSelec->x();
}

void TForm1::SetFrameLeft(int left) {
  bvSelec->move(left, bvSelec->y());
}

void TForm1::SetFrameWidth(int width) {
  bvSelec->resize(width, bvSelec->height());
}

void TForm1::SetFrameVisible(bool visible) {
  bvSelec->setVisible(visible);
}
