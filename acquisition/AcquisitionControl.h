#pragma once

#include <cstdint>
#include <functional>

#include "common/Clock.h"
#include "common/SampleStore.h"
#include "common/SelectionFrame.h"
#include "common/SessionLog.h"
#include "common/WindowControls.h"
#include "link/CommandSender.h"

// Observation and capture: "Observer", "Démarrer", "Stopper", and the flags
// and time origin the sampler reads.
class AcquisitionControl {
 public:
  using DrawRunChart = std::function<void()>;

  AcquisitionControl(int& linkState, SampleStore& store, SessionLog& log, CommandSender& sender,
                     const Clock& clock, WindowControls& controls, SelectionFrame& frame);

  void SetDrawRunChart(DrawRunChart draw) { drawRunChart_ = std::move(draw); }

  void btObsClick();
  void btDemAcqClick();
  void btStopAcqClick();
  // The stop itself, as the sampler performs it on a full store: the request
  // it sends afterwards is still answered before the link is ready again.
  void Stop();

  // Tracks the polling loop's request in flight, so that after a stop the
  // link returns to stReady once the last answer has come back.
  void PollRequestSent() { pollRequestPending_ = true; }
  void AnswerArrived() { pollRequestPending_ = false; }
  bool PollRequestPending() const { return pollRequestPending_; }
  void ReturnToReadyWhenIdle();

  bool observing() const { return observing_; }
  bool capturing() const { return capturing_; }
  TDateTime captureStart() const { return captureStart_; }
  std::int64_t captureStartSteadyUs() const { return captureStartSteadyUs_; }

 private:
  int& linkState_;
  SampleStore& store_;
  SessionLog& log_;
  CommandSender& sender_;
  const Clock& clock_;
  WindowControls& controls_;
  SelectionFrame& frame_;
  DrawRunChart drawRunChart_;
  bool observing_ = false;
  bool capturing_ = false;
  bool pollRequestPending_ = false;
  TDateTime captureStart_ = 0.0;
  std::int64_t captureStartSteadyUs_ = 0;
};
