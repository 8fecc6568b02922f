#include "app/TForm1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <functional>

#include "app/WebLinks.h"
#include "app/WindowTexts.h"
#include "common/Win1252.h"
#include "platform/EventGuard.h"
#include "platform/ExportFolder.h"
#include "platform/HelpDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/RegionalSettings.h"
#include "platform/RunOpenDialog.h"
#include "platform/RunsFolder.h"

namespace {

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
      ports_(clock_),
      ui_(*this, ports_.Devices().dir(), canvas_),
      log_(*ui_.Memo),
      display_(*ui_.pb2, *ui_.lbRpm, *ui_.lbSpeed, *ui_.lbThrottle),
      view_(ui_, display_, log_, Timer1),
      frame_(*ui_.img1, *ui_.bvSelec),
      alarm_([this] { logic_->AlarmRang(); }),
      watchdog_([this] { logic_->WatchdogRang(); }) {
  WriteHelpLines();
  MessageBoxes::SetErrorLog([this](const std::string& line) {
    log_.Append(line);
    log_.Flush();  // before the box holds the window
  });
  logic_ = std::make_unique<Obd2Vantrel>(
      Obd2VantrelEnvironment{ports_.Chosen(), log_, view_, frame_, canvas_, clock_,
                             DecimalSeparator(), [this] { view_.ShowNewChart(logic_->store()); },
                             &alarm_, &watchdog_, RunsFolder(), MessageBoxes::kApplicationTitle});
  runs_ = std::make_unique<RunsWindows>(
      *this, *logic_, log_, [this] { return ui_.edExp->text().toStdString(); }, DecimalSeparator(),
      [this](const std::string& path) { OpenRun(QString::fromStdString(path)); });
  view_.Follow(runs_.get());
  choices_.SelectPort(ui_, *logic_);
  ports_.SetLamps([this](bool on) { ui_.ComLed2->SetOn(on); },
                  [this](bool on) { ui_.ComLed3->SetOn(on); });
  ConnectHandlers();
  setAcceptDrops(true);

  ui_.edExp->setText(QString::fromStdString(SaveDialog1.DefaultExportPath()));
  ui_.lbOut->setText("0 o/s");
  ui_.lbIn->setText("0 o/s");
  ui_.lbTime->setText("0s");
  ui_.lbFreq->setText("0Hz");
  for (QLabel* label : {ui_.lbOut, ui_.lbIn, ui_.lbTime, ui_.lbFreq}) label->adjustSize();
  choices_.Restore(*this, ui_, *logic_);
  logic_->DrawEmptyChart();
}

TForm1::~TForm1() {
  view_.Follow(nullptr);
  runs_.reset();
  MessageBoxes::SetErrorLog(nullptr);
  logic_.reset();  // the logic detaches from the ports before they go
}

void TForm1::WriteHelpLines() {
  for (const char* line : WindowTexts::HelpLines()) log_.Append(line);
  log_.Flush();
}

void TForm1::ConnectHandlers() {
  Obd2Vantrel& logic = *logic_;
  auto on = [](QPushButton* button, std::function<void()> handler) {
    QObject::connect(button, &QPushButton::clicked, button, Guarded(std::move(handler)));
  };
  on(ui_.btConn, [&logic] { logic.Connect(); });
  on(ui_.btDisco, [&logic] { logic.Disconnect(); });
  on(ui_.btMCmd, [this, &logic] { logic.SendManualCommand(Bytes(ui_.edCmd->text())); });
  on(ui_.btObs, [&logic] { logic.Observe(); });
  on(ui_.btDemAcq, [&logic] { logic.StartCapture(); });
  on(ui_.btStopAcq, [&logic] { logic.StopCapture(); });
  on(ui_.btSelec, [&logic] { logic.ArmSelection(); });
  on(ui_.btExp, [this, &logic] {
    logic.Export(ui_.edExp->text().toStdString(),
                 ui_.RadioButton2->isChecked() ? ExportMode::Interpolated : ExportMode::Direct);
  });
  on(ui_.btExpCsv, [this, &logic] {
    logic.ExportCsv(ui_.edExp->text().toStdString(), [this](const std::string& question) {
      return QMessageBox::question(this, QString::fromUtf8(MessageBoxes::kApplicationTitle),
                                   QString::fromStdString(question)) == QMessageBox::Yes;
    });
  });
  on(ui_.Button9, [this] { Button9Click(); });
  on(ui_.Button1, [this] { Button1Click(); });
  on(ui_.Button2, [this] { HelpDialog::Show(this); });
  on(ui_.Button3, [] { QDesktopServices::openUrl(QUrl(WebLinks::kObdSite)); });
  on(ui_.Button4, [] { QDesktopServices::openUrl(QUrl(WebLinks::kForumThread)); });
  on(ui_.Button5, [&logic] { logic.ForceReady(); });
  on(ui_.Button6, [this, &logic] { logic.HandleAnswer(Bytes(ui_.Edit1->text())); });
  on(ui_.Button10, [this] { Button10Click(); });
  on(ui_.btRuns, [this] { runs_->ShowRuns(); });
  on(ui_.btCurves, [this] { runs_->ShowCurves(); });
  on(ui_.btVehicle, [this] { runs_->ShowVehicleDialog(); });
  on(ui_.btPower, [this] { runs_->ShowPower(); });
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, Guarded([this] { OpenRunDialog(); }));
  ui_.img1->SetOnMouseDown([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseDown(x); }); });
  ui_.img1->SetOnMouseMove([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseMove(x); }); });
  ui_.img1->SetOnMouseUp([&logic](int x) { EventGuard::Run([&] { logic.ChartMouseUp(x); }); });
  // A choice in the list and a typed name both change the text.
  connect(ui_.ComComboBox1, &QComboBox::currentTextChanged, this,
          Guarded([this] { ComComboBox1Change(); }));
  Timer1.setInterval(1000);
  connect(&Timer1, &QTimer::timeout, this, Guarded([&logic] { logic.Tick(); }));
}

void TForm1::Button1Click() {
  MessageBoxes::ShowInformation(WindowTexts::About());
}

void TForm1::Button9Click() {
  if (const std::optional<std::string> path = SaveDialog1.Run(this)) {
    ui_.edExp->setText(QString::fromStdString(*path));
  }
}

void TForm1::Button10Click() {
  const std::string text = fakeSpeedAnswer_.Next();
  ui_.Edit1->setText(QString::fromStdString(text));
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
  const std::string port = ui_.ComComboBox1->currentText().toStdString();
  logic_->SelectPort(port);
  choices_.SetPort(port);
}

void TForm1::closeEvent(QCloseEvent* event) {
  EventGuard::Run([this] { logic_->Close(); });
  log_.Flush();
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
