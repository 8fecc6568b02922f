#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/ChartSelectionFrame.h"
#include "app/FakeSpeedAnswer.h"
#include "app/LiveDisplay.h"
#include "app/RunsWindows.h"
#include "app/WindowChoices.h"
#include "app/WindowLayout.h"
#include "app/WindowPorts.h"
#include "app/WindowView.h"
#include "core/Obd2Vantrel.h"
#include "platform/ExportSaveDialog.h"
#include "platform/ImageCanvas.h"
#include "platform/MemoLog.h"
#include "platform/QtAlarm.h"
#include "platform/SystemClock.h"

// The main window: composes its parts (the layout, the ports, the view, the
// live display, the runs windows, the remembered choices) with the logic,
// and forwards each event to the logic.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Opens a kept run (a journal or an export file), as Ctrl+O, a drop or the
  // command line do.
  void OpenRun(const QString& path);

  Obd2Vantrel& Logic() { return *logic_; }
  MemoLog& Log() { return log_; }
  // What the logic switches on the controls.
  SessionView& View() { return view_; }
  const FakeSpeedAnswer& FakeSpeed() const { return fakeSpeedAnswer_; }
  // The clock the logic stamps samples with.
  const SystemClock& SteadyClock() const { return clock_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void WriteHelpLines();
  void ConnectHandlers();

  // Handlers that are more than a forward.
  void Button1Click();
  void Button9Click();
  void ComComboBox1Change();
  void Button10Click();
  void OpenRunDialog();

  ExportSaveDialog SaveDialog1;
  WindowChoices choices_;
  SystemClock clock_;
  ImageCanvas canvas_;
  WindowPorts ports_;
  WindowLayout ui_;
  MemoLog log_;
  QTimer Timer1;
  FakeSpeedAnswer fakeSpeedAnswer_;
  LiveDisplay display_;
  WindowView view_;
  ChartSelectionFrame frame_;
  QtAlarm alarm_;
  QtAlarm watchdog_;
  std::unique_ptr<Obd2Vantrel> logic_;
  std::unique_ptr<RunsWindows> runs_;
  bool centred_ = false;
};
