#pragma once

#include <QTimer>
#include <string_view>

#include "app/LiveDisplay.h"
#include "app/RunsWindows.h"
#include "app/WindowLayout.h"
#include "common/SampleStore.h"
#include "common/SessionView.h"
#include "platform/MemoLog.h"

// What the logic switches, shown on the window's controls: the buttons and
// lamps of each phase, the live figures (through the live display), the
// interval, the chart, the boxes; the runs windows follow the run.
class WindowView : public SessionView {
 public:
  WindowView(WindowLayout& ui, LiveDisplay& display, MemoLog& log, QTimer& ticker);

  // The runs windows to keep following the run, once made; none while they are not.
  void Follow(RunsWindows* runs) { runs_ = runs; }
  // After each drawing: repaint the chart and describe it for screen readers.
  void ShowNewChart(const SampleStore& store);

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

 private:
  WindowLayout& ui_;
  LiveDisplay& display_;
  MemoLog& log_;
  QTimer& ticker_;
  RunsWindows* runs_ = nullptr;
};
