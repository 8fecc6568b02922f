#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "acquisition/AcquisitionControl.h"
#include "acquisition/SpeedSampler.h"
#include "chart/IntervalSelection.h"
#include "chart/RunChart.h"
#include "common/Canvas.h"
#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/SampleStore.h"
#include "common/SelectedInterval.h"
#include "common/SelectionFrame.h"
#include "common/SessionLog.h"
#include "common/WindowControls.h"
#include "export/ExportWriter.h"
#include "link/CommandSender.h"
#include "link/ConnectionDialogue.h"
#include "link/LinkStatistics.h"
#include "link/SerialPort.h"
#include "link/SerialSession.h"

// What the program's logic acts through; the window implements it on its
// widgets, tests with fakes.
struct Obd2VantrelEnvironment {
  SerialPort& port;
  SessionLog& log;
  WindowControls& controls;
  SelectionFrame& frame;
  Canvas& canvas;
  const Clock& clock;
  char decimalSeparator = '.';
  std::function<void()> chartDrawn;  // the chart image has a new picture
};

// The whole logic of the window without the window: the state the handlers
// share and every operation, wired together.
class Obd2Vantrel : private CommandSender {
 public:
  explicit Obd2Vantrel(const Obd2VantrelEnvironment& env);

  // Connection and the serial session.
  void SelectPort(std::string name) { session_.SetPortName(std::move(name)); }
  void btConnClick() { session_.btConnClick(); }
  void btDiscoClick() { session_.btDiscoClick(); }
  void btMCmdClick(std::string_view edCmd) { session_.btMCmdClick(edCmd); }
  void FormCloseQuery() { session_.FormCloseQuery(); }
  void HandleAnswer(std::string_view answer);
  void Timer1Timer() { statistics_.Timer1Timer(); }

  // Acquisition.
  void btObsClick() { acquisition_.btObsClick(); }
  void btDemAcqClick() { acquisition_.btDemAcqClick(); }
  void btStopAcqClick() { acquisition_.btStopAcqClick(); }

  // Chart, selection and export.
  void DrawEmptyChart();
  void btSelecClick() { selection_.btSelecClick(); }
  void img1MouseDown(int x) { selection_.img1MouseDown(x); }
  void img1MouseMove(int x) { selection_.img1MouseMove(x); }
  void img1MouseUp(int x) { selection_.img1MouseUp(x); }
  void btExpClick(const std::string& edExp) { export_.btExpClick(edExp); }

  // The hidden test controls.
  void Button5Click();
  void Button6Click(std::string_view edit1) { HandleAnswer(edit1); }
  void Button10Click();

  int linkState() const { return linkState_; }
  const SampleStore& store() const { return store_; }
  const LinkCounters& counters() const { return counters_; }
  const SelectedInterval& interval() const { return interval_; }
  const AcquisitionControl& acquisition() const { return acquisition_; }
  const SerialSession& session() const { return session_; }
  const RunChart& chart() const { return chart_; }
  int simRaw() const { return simRaw_; }

 private:
  void Send(std::string_view text) override;
  void KeepPolling();
  void DrawRunChart();

  WindowControls& controls_;
  std::function<void()> chartDrawn_;
  int linkState_ = 0;
  int simRaw_ = 800;
  SampleStore store_;
  LinkCounters counters_;
  SelectedInterval interval_;
  SerialSession session_;
  ConnectionDialogue dialogue_;
  AcquisitionControl acquisition_;
  SpeedSampler sampler_;
  LinkStatistics statistics_;
  RunChart chart_;
  IntervalSelection selection_;
  ExportWriter export_;
};
