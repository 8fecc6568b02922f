#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "app/CurvesWindow.h"
#include "app/DynoWindows.h"
#include "app/FakeSpeedAnswer.h"
#include "app/PortComboBox.h"
#include "app/RunsDialog.h"
#include "common/SelectionFrame.h"
#include "common/SessionView.h"
#include "core/Obd2Vantrel.h"
#include "platform/ChartImage.h"
#include "platform/ComPort.h"
#include "platform/ComPortSwitch.h"
#include "platform/ExportSaveDialog.h"
#include "platform/ImageCanvas.h"
#include "platform/MemoLog.h"
#include "platform/QtAlarm.h"
#include "platform/RememberedChoices.h"
#include "platform/SimulatedSerialPort.h"
#include "platform/SystemClock.h"
#include "platform/TComLed.h"
#include "platform/TcpPort.h"

// The main window: builds every control, forwards each event to the logic,
// and shows what the logic switches.
class TForm1 : public QWidget, public SessionView, public SelectionFrame {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "OBD2Vantrel Beta 1.0 Release 2 (27/05/04)";
  // The shortest time between two showings of the labels and the gauge.
  static constexpr int kDisplayIntervalMs = 40;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // SessionView
  void ShowPhase(LinkPhase phase) override;
  void ShowLinkForced() override;
  void ShowLinkLost() override;
  void AllowSelection() override;
  void AllowExport() override;
  void ForbidExport() override;
  void ShowInterval(std::string_view text) override;
  void ShowEngineSpeed(int rpm) override;
  void ShowEngineSpeedScale(int fullScaleRpm) override;
  void ShowLiveChannels(const LiveChannels& live) override;
  void ShowControlFigures(const ControlFigures& figures) override;
  void ShowThroughputScale(std::string_view label) override;
  void ShowRecording(bool on) override;
  void SetTicking(bool on) override;
  void ShowMessage(std::string_view text) override;

  // SelectionFrame
  int ImageLeft() const override;
  int ImageWidth() const override;
  int FrameLeft() const override;
  void SetFrameLeft(int left) override;
  void SetFrameWidth(int width) override;
  void SetFrameVisible(bool visible) override;

  // Opens a kept run (a journal or an export file), as Ctrl+O, a drop or the
  // command line do.
  void OpenRun(const QString& path);

  Obd2Vantrel& Logic() { return *logic_; }
  MemoLog& Log() { return *log_; }
  const FakeSpeedAnswer& FakeSpeed() const { return fakeSpeedAnswer_; }
  // The clock the logic stamps samples with.
  const SystemClock& SteadyClock() const { return clock_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildHeader();
  void BuildConfiguration();
  void BuildPilotage();
  void BuildControle();
  void BuildChartGroup();
  void BuildAbout();
  void BuildHiddenControls();
  void SelectDefaultPort();
  // The export file and mode and the channels' choice of the last start, kept as they change.
  void RememberChoices();
  void NameForScreenReaders();
  void WriteHelpLines();
  void ConnectHandlers();

  // A label's new text, shown when the event loop is next idle.
  void SetLabelText(QLabel* label, std::string_view text);

  // Handlers that are more than a forward.
  void Button1Click();
  void ShowRuns();
  void Button9Click();
  void ComComboBox1Change();
  void Button10Click();
  void OpenRunDialog();
  void ScheduleDisplay();
  void ShowPendingDisplay();
  // After each drawing: repaint the chart and describe it for screen readers.
  void ShowNewChart();

  // Header
  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  // Configuration
  QGroupBox* GroupBox1;
  QComboBox* ComComboBox1;
  QLineEdit* edExp;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* Button9;
  QLineEdit* edCmd;
  QPushButton* btMCmd;
  // Pilotage
  QGroupBox* GroupBox5;
  QPushButton* btConn;
  QPushButton* btDisco;
  QCheckBox* cbRpmOnly;
  QPlainTextEdit* Memo;
  // Contrôle
  QGroupBox* GroupBox3;
  QProgressBar* ProgressBar1;
  TComLed* ComLed1;
  TComLed* ComLed2;
  TComLed* ComLed3;
  QLabel* lbOut;
  QLabel* lbIn;
  QLabel* lbTime;
  QLabel* lbFreq;
  QLabel* Label6;
  // Visualisation / Correction / Exportation
  QGroupBox* GroupBox4;
  QPushButton* btObs;
  QPushButton* btDemAcq;
  QPushButton* btStopAcq;
  QLabel* lbRpm;
  QLabel* lbRpmMax;
  QProgressBar* pb2;
  QLabel* lbSpeed;
  QLabel* lbThrottle;
  QFrame* Shape1;
  ChartImage* img1;
  QFrame* bvSelec;
  QPushButton* btSelec;
  QLineEdit* edSelec;
  QPushButton* btExp;
  TComLed* ComLed4;
  QLabel* Label22;
  // A propos
  QGroupBox* GroupBox2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* btExpCsv;
  QPushButton* btRuns;
  QPushButton* btCurves;
  QPushButton* btVehicle;
  QPushButton* btPower;
  RunsDialog* runsDialog_ = nullptr;
  // Hidden test controls
  QLineEdit* Edit1;
  QPushButton* Button6;
  QPushButton* Button5;
  QPushButton* Button10;

  QTimer Timer1;
  FakeSpeedAnswer fakeSpeedAnswer_;
  // The labels' texts and the gauge position asked for, shown when the loop is idle.
  std::map<QLabel*, QString> pendingTexts_;
  std::optional<int> pendingGauge_;
  QTimer displayTimer_;
  QElapsedTimer displayShown_;
  ExportSaveDialog SaveDialog1;
  RememberedChoices remembered_;
  SystemClock clock_;
  ImageCanvas canvas_;
  const DeviceFolder devices_ = DeviceFolder::FromEnvironment();
  ComPort machinePort_;
  TcpPort networkPort_;
  SimulatedSerialPort elm323Simulator_;
  SimulatedSerialPort elm327Simulator_;
  ComPortSwitch ComPort1;
  std::unique_ptr<MemoLog> log_;
  QtAlarm alarm_;
  QtAlarm watchdog_;
  std::unique_ptr<Obd2Vantrel> logic_;
  std::unique_ptr<CurvesWindow> curves_;
  std::unique_ptr<DynoWindows> dyno_;
  bool centred_ = false;
};
