#pragma once

#include <cstdint>
#include <optional>

#include "common/ChannelStore.h"
#include "common/ChannelValues.h"
#include "common/Clock.h"
#include "common/LiveChannels.h"
#include "common/SampleStore.h"

// The engine-speed sampler: fits the gauge to each engine speed the polling
// loop hands it, keeps the last vehicle speed and throttle, and stores a
// sample while a capture runs, timed when its answer's prompt was read. It
// shows nothing: what it took says what changed, and the core shows it.
class SpeedSampler {
 public:
  enum class Result { kShown, kStored, kStoreFull };
  // What one answer's take changed besides the store.
  struct Taken {
    Result result = Result::kShown;
    bool gaugeWidened = false;  // gaugeMax grew
    bool liveChanged = false;   // live() took a vehicle speed or a throttle
  };

  SpeedSampler(SampleStore& store, const Clock& clock);

  // Where each exchange's channels are kept while a capture runs; none: not kept.
  void SetChannelStore(ChannelStore* channels) { channels_ = channels; }
  const ChannelStore* channelStore() const { return channels_; }
  // Samples are stored from now on, timed from now; the channels kept so far are dropped.
  void BeginCapture();
  void EndCapture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  std::int64_t captureStartSteadyUs() const { return captureStartSteadyUs_; }

  // The answer next taken had its prompt read then (none: it is timed when taken).
  void AnswerArrived(std::optional<std::int64_t> steadyUs) { answerSteadyUs_ = steadyUs; }
  Taken Take(int rpm);
  // An answer's engine speed (taken as Take does) and the other channels
  // beside it, kept with the sample's time.
  Taken Take(const ChannelValues& values);
  // An answer's channels without engine speed, kept while capturing; true
  // when live() took one of them.
  bool TakeChannels(const ChannelValues& values);
  // The last vehicle speed and throttle, as shown beside the gauge.
  const LiveChannels& live() const { return live_; }
  // A new connection: no live value until its answers bring one.
  void ForgetLiveChannels() { live_ = {}; }
  // The engine-speed gauge's full scale in units of 10 rpm: 7000 rpm at
  // first, widened by the first thousand above it, never narrowed.
  int gaugeMax() const { return gaugeMax_; }
  void SetGaugeMax(int max) { gaugeMax_ = max; }
  // Widens the full scale when rpm is beyond it: true when it did.
  bool FitGauge(int rpm);

  // Seconds since the capture start as a sample stores them: whole
  // milliseconds, the hour dropped, rounded once to single precision.
  static float TimeStamp(std::int64_t elapsedUs);
  // The whole hours TimeStamp drops, for the same span.
  static int Hours(std::int64_t elapsedUs);

 private:
  Result StoreSample(int rpm);
  std::int64_t ArrivalUs() const;
  void KeepChannels(float time, int hours, const ChannelValues& values);
  // True for an answer that carried vehicle speed or throttle.
  bool KeepLiveChannels(const ChannelValues& values);

  SampleStore& store_;
  ChannelStore* channels_ = nullptr;
  const Clock& clock_;
  bool capturing_ = false;
  std::int64_t captureStartSteadyUs_ = 0;
  std::optional<std::int64_t> answerSteadyUs_;
  LiveChannels live_;
  int gaugeMax_ = 700;
};
