#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/PollingLoop.h"
#include "acquisition/RequestLine.h"
#include "acquisition/SpeedSampler.h"
#include "adapter/AdapterFinder.h"
#include "chart/IntervalSelection.h"
#include "chart/RunChart.h"
#include "common/Alarm.h"
#include "common/Canvas.h"
#include "common/ChannelStore.h"
#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/SampleStore.h"
#include "common/SelectedInterval.h"
#include "common/SelectionFrame.h"
#include "common/SessionLog.h"
#include "common/SessionView.h"
#include "core/AcquisitionControl.h"
#include "core/PullOffer.h"
#include "core/RunOpener.h"
#include "export/CsvExportWriter.h"
#include "export/ExportWriter.h"
#include "journal/RunJournal.h"
#include "link/LinkStatistics.h"
#include "link/SerialPort.h"
#include "link/SerialSession.h"
#include "link/SessionListener.h"

// What the program's logic acts through; the window implements it on its
// widgets, tests with fakes.
struct Obd2VantrelEnvironment {
  SerialPort& port;
  SessionLog& log;
  SessionView& view;
  SelectionFrame& frame;
  Canvas& canvas;
  const Clock& clock;
  char decimalSeparator = '.';
  std::function<void()> chartDrawn;  // the chart image has a new picture
  // The wait for an interface that may not answer; none: no speed search.
  Alarm* alarm = nullptr;
  // The deadline of the request in flight; none: requests wait for ever.
  Alarm* watchdog = nullptr;
  // Where each capture is written as it is recorded; empty: nowhere.
  std::string runsFolder{};
  std::string program{};  // the program and its version, as the journals name it
};

// The whole logic of the window without the window: the state the handlers
// share and every operation, wired together. Each answer flows one way:
// port -> session -> polling loop -> adapter family -> loop -> sampler ->
// store, and the loop sends the next request; the loop returns what the
// answer led to, and the core acts on it once the handling has returned (Act).
class Obd2Vantrel : private SessionListener {
 public:
  explicit Obd2Vantrel(const Obd2VantrelEnvironment& env);

  // Connection and the session with the interface.
  void SelectPort(std::string name) { session_.SetPortName(std::move(name)); }
  void Connect();
  void Disconnect();
  void SendManualCommand(std::string_view command);
  void Close();
  // An answer with when its prompt was read; without that time (a hidden
  // test control) it counts as arrived now.
  void HandleAnswer(std::string_view answer,
                    std::optional<std::int64_t> arrivalSteadyUs = std::nullopt,
                    std::string_view requestSent = {});
  void AlarmRang();
  void WatchdogRang();
  void Tick() { statistics_.Tick(); }

  // Acquisition.
  void Observe();
  void StartCapture();
  void StopCapture() { acquisition_.StopCapture(); }

  // Chart, selection and export.
  void DrawEmptyChart();
  void ArmSelection() { selection_.Arm(); }
  void ChartMouseDown(int x) { selection_.MouseDown(x); }
  void ChartMouseMove(int x) { selection_.MouseMove(x); }
  void ChartMouseUp(int x) {
    if (selection_.MouseUp(x)) pullOffer_.DescribeTorque(interval_);
  }
  void Export(const std::string& path, ExportMode mode = ExportMode::Direct) {
    export_.Write(path, mode);
  }
  // Every channel of the selected interval, as CSV beside the export file
  // (CsvPath). A file there that this program did not write is replaced only
  // when askReplace, given the question, says yes.
  void ExportCsv(const std::string& exportPath,
                 const std::function<bool(const std::string&)>& askReplace);

  // Whether "Supprimer" may take that kept run: not the file the capture
  // going on is written to, refused in one line.
  bool MayDeleteRun(const std::string& path);
  // A kept run (a journal or an export file) into the store, as if just captured.
  void OpenRun(const std::string& path);
  const RunJournal& journal() const { return journal_; }

  // The link taken as proved without an interface (a hidden test control).
  void ForceReady();

  LinkPhase phase() const { return loop_.phase(); }
  // What the connection's answers established: interface, standard, protocol, set-up's end.
  const LinkFacts& link() const { return loop_.link(); }
  // The interface went away; "Déconnecter" ends the session.
  bool linkLost() const { return lost_; }
  // The adapter family on the line, as the log names it, and its dialogue.
  std::string_view familyName() const { return finder_.FamilyName(); }
  const FamilyDialogue& family() const { return finder_.Dialogue(); }
  const SampleStore& store() const { return store_; }
  // Each exchange's channels of the last capture, beside the samples.
  const ChannelStore& channels() const { return *channels_; }
  // Channels besides engine speed are read from the next connection on
  // (off: engine speed alone, at its highest rate).
  // "Régime seul" ticked: false; said at the next "Connecter".
  void SetChannelsWanted(bool wanted) {
    channelsWanted_ = wanted;
    finder_.SetChannelsWanted(wanted);
  }
  // The interface may raise the line's speed once found (off: the speed the
  // search found stays; never over Bluetooth or a network link).
  void SetSpeedRaiseWanted(bool wanted) { session_.SetSpeedRaiseWanted(wanted); }
  // The car the wheel power's log line is figured for.
  void SetVehicle(const VehicleSettings& vehicle) { pullOffer_.SetVehicle(vehicle); }
  const LinkCounters& counters() const { return counters_; }
  const SelectedInterval& interval() const { return interval_; }
  const AcquisitionControl& acquisition() const { return acquisition_; }
  const SerialSession& session() const { return session_; }
  const RunChart& chart() const { return chart_; }

 private:
  void PortOpened() override;
  void AnswerReceived(std::string_view answer, std::int64_t arrivalSteadyUs,
                      std::string_view requestSent) override {
    HandleAnswer(answer, arrivalSteadyUs, requestSent);
  }
  void LinkLost() override;
  bool ExplainLineError() override { return finder_.ExplainLineError(); }
  void UnfinishedAnswer(std::string_view received) override { finder_.UnfinishedAnswer(received); }
  void WriteFailed(const std::exception& e);
  void Leave();
  bool RefusedAfterLoss(std::string_view what);
  void DrawRunChart();
  void CaptureStopped();
  void Act(const LoopOutcome& outcome);

  SessionView& view_;
  std::function<void()> chartDrawn_;
  SampleStore store_;
  std::unique_ptr<ChannelStore> channels_ = std::make_unique<ChannelStore>();  // large: on the heap
  LinkCounters counters_;
  SelectedInterval interval_;
  SessionLog& log_;
  Alarm* alarm_;
  Alarm* watchdog_;
  bool lost_ = false;
  SerialSession session_;
  RequestLine requests_;
  AdapterFinder finder_;
  bool channelsWanted_ = true;
  SpeedSampler sampler_;
  PollingLoop loop_;
  AcquisitionControl acquisition_;
  LinkStatistics statistics_;
  RunChart chart_;
  IntervalSelection selection_;
  PullOffer pullOffer_;
  bool captureToOffer_ = false;  // a capture began that no stop has ended yet
  ExportWriter export_;
  CsvExportWriter csvExport_;
  RecordedChannels recorded_;  // by the run in the store, besides engine speed
  RunJournal journal_;
  RunOpener opener_;
};
