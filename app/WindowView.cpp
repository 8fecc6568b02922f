/*
 * Turns calls from the logic into changes on the layout's controls, and stores no link phase: what
 * was last shown lives in the widgets alone. The labels of live figures go through display_, while
 * buttons, lamps and the interval are set directly. runs_ stays null until Follow is given the
 * runs windows, so it is checked before each use.
 */
#include "app/WindowView.h"

#include <QPushButton>
#include <string>

#include "acquisition/LiveChannelText.h"
#include "app/ChartDescription.h"
#include "platform/MessageBoxes.h"
#include "platform/RegionalSettings.h"

WindowView::WindowView(WindowLayout& ui, LiveDisplay& display, MemoLog& log, QTimer& ticker)
    : ui_(ui), display_(display), log_(log), ticker_(ticker) {}

// The buttons and the "Connecté" lamp in each phase of the link: connect
// while idle, the rest once connected, acquisition once the link is proved.
void WindowView::ShowPhase(LinkPhase phase) {
  const bool connected = phase != LinkPhase::kIdle;
  // In kConnecting this is false while connected is true: btDisco and btMCmd are enabled, but the
  // acquisition buttons and the lamp stay off.
  const bool proved = connected && phase != LinkPhase::kConnecting;
  ui_.btConn->setEnabled(!connected);
  ui_.btDisco->setEnabled(connected);
  ui_.btMCmd->setEnabled(connected);
  ui_.btObs->setEnabled(proved);
  ui_.btDemAcq->setEnabled(proved);
  ui_.btStopAcq->setEnabled(proved);
  ui_.ComLed1->SetOn(proved);
}

// The hidden "accessmax": the acquisition controls and the lamp, as if proved.
void WindowView::ShowLinkForced() {
  // btConn and btDisco keep their state here, and the next ShowPhase overwrites what is forced.
  ui_.ComLed1->SetOn(true);
  for (QPushButton* button : {ui_.btMCmd, ui_.btObs, ui_.btDemAcq, ui_.btStopAcq})
    button->setEnabled(true);
}

// The other buttons stay as they were: what they would do is refused in the log.
void WindowView::ShowLinkLost() {
  ui_.ComLed1->SetOn(false);
  // Within this class only ShowPhase(kIdle) enables btConn again.
  ui_.btConn->setEnabled(false);
  ui_.btDisco->setEnabled(true);
}

void WindowView::AllowSelection() {
  ui_.btSelec->setEnabled(true);
}

void WindowView::AllowExport() {
  ui_.btExp->setEnabled(true);
  ui_.btExpCsv->setEnabled(true);
}

void WindowView::ForbidExport() {
  ui_.btExp->setEnabled(false);
  ui_.btExpCsv->setEnabled(false);
}

void WindowView::ShowInterval(std::string_view text) {
  // The size is passed because a string_view need not end in a null character.
  ui_.edSelec->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (runs_ != nullptr) runs_->IntervalChanged();
}

void WindowView::ShowEngineSpeed(int rpm) {
  display_.SetLabelText(ui_.lbRpm, std::to_string(rpm) + " RPM");
  // Whole division drops the units: 3456 rpm is written in full on the label but sets the gauge to
  // 345.
  display_.SetGauge(rpm / 10);
}

// The gauge counts in tens of rpm.
void WindowView::ShowEngineSpeedScale(int fullScaleRpm) {
  // Must use the same divisor as ShowEngineSpeed: a full scale of 8000 gives a maximum of 800.
  ui_.pb2->setMaximum(fullScaleRpm / 10);
  display_.SetLabelText(ui_.lbRpmMax, std::to_string(fullScaleRpm));
}

void WindowView::ShowLiveChannels(const LiveChannels& live) {
  display_.SetLabelText(ui_.lbSpeed, VehicleSpeedText(live.vehicleSpeed));
  display_.SetLabelText(ui_.lbThrottle, ThrottleText(live.throttle));
}

void WindowView::ShowControlFigures(const ControlFigures& figures) {
  display_.SetLabelText(ui_.lbFreq, figures.answersPerSecond);
  display_.SetLabelText(ui_.lbOut, figures.received);
  display_.SetLabelText(ui_.lbIn, figures.sent);
  display_.SetLabelText(ui_.lbTime, figures.duration);
  ui_.ProgressBar1->setValue(figures.throughputPercent);
}

void WindowView::ShowThroughputScale(std::string_view label) {
  display_.SetLabelText(ui_.Label6, label);
}

void WindowView::ShowNewChart(const SampleStore& store) {
  if (runs_ != nullptr) runs_->ChartRedrawn();
  ui_.img1->update();
  ui_.img1->setAccessibleDescription(
      QString::fromStdString(ChartDescription(store, DecimalSeparator())));
}

void WindowView::ShowRecording(bool on) {
  ui_.ComLed4->SetOn(on);
}

void WindowView::SetTicking(bool running) {
  if (running) {
    // Starting a QTimer that already runs restarts its interval, so a repeated true delays the
    // next tick.
    ticker_.start();
  } else {
    ticker_.stop();
  }
}

void WindowView::ShowMessage(std::string_view text) {
  // Flushed before the box opens, so that waiting log lines are not held up behind it.
  log_.Flush();
  MessageBoxes::ShowInformation(std::string(text));
}
