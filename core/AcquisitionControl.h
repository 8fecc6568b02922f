#pragma once

#include <cstdint>
#include <functional>

#include "acquisition/LoopOutcome.h"
#include "acquisition/PollingLoop.h"
#include "acquisition/SpeedSampler.h"
#include "common/Clock.h"
#include "common/SampleStore.h"
#include "common/SelectionFrame.h"
#include "common/SessionLog.h"
#include "common/SessionView.h"

// Observation and capture: "Observer", "Démarrer", "Stopper", over the
// polling loop and the sampler.
class AcquisitionControl {
 public:
  using DrawRunChart = std::function<void()>;

  AcquisitionControl(PollingLoop& loop, SpeedSampler& sampler, SampleStore& store, SessionLog& log,
                     const Clock& clock, SessionView& view, SelectionFrame& frame);

  void SetDrawRunChart(DrawRunChart draw) { drawRunChart_ = std::move(draw); }
  // The separator of the numbers in the run's summary line.
  void SetDecimalSeparator(char separator) { separator_ = separator; }

  // A "Démarrer" this soon after the start of the capture going on is the
  // second click of a double click: the same capture goes on.
  static constexpr std::int64_t kDoubleClickUs = 500'000;

  void Observe();
  // False when refused, or taken as a double click's second half.
  bool StartCapture();
  void StopCapture();
  // The stop itself, as a full store performs it: the request sent
  // afterwards is still answered before the link is ready again.
  void Stop();
  // The link closed or lost: a running observation or capture ends as a
  // stop ends it.
  void End();
  // What a handling of the loop led to, as far as observing and capturing
  // go, once it has returned: what the sampler took is shown (the gauge, its
  // scale, the live values), a full store stops the capture and says so; a
  // capture started while the last answer was on its way observes once the
  // link is ready again, before what else waited for the line.
  void Follow(const LoopOutcome& outcome);

  bool PollRequestPending() const { return loop_.RequestPending(); }
  bool observing() const { return loop_.polling(); }
  bool capturing() const { return sampler_.capturing(); }
  TDateTime captureStart() const { return captureStart_; }
  std::int64_t captureStartSteadyUs() const { return sampler_.captureStartSteadyUs(); }

 private:
  void StoreFull();
  void ReadyAgain();

  PollingLoop& loop_;
  SpeedSampler& sampler_;
  SampleStore& store_;
  SessionLog& log_;
  const Clock& clock_;
  SessionView& view_;
  SelectionFrame& frame_;
  DrawRunChart drawRunChart_;
  char separator_ = '.';
  TDateTime captureStart_ = 0.0;
};
