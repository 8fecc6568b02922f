#include "acquisition/SpeedSampler.h"

#include "common/DateTime.h"

SpeedSampler::SpeedSampler(SampleStore& store, const Clock& clock) : store_(store), clock_(clock) {}

void SpeedSampler::BeginCapture() {
  capturing_ = true;
  captureStartSteadyUs_ = clock_.SteadyMicroseconds();
  if (channels_ != nullptr) channels_->rowCount = 0;
}

SpeedSampler::Taken SpeedSampler::Take(const ChannelValues& values) {
  Taken taken = Take(*values.engineSpeed);
  taken.liveChanged = KeepLiveChannels(values);
  if (taken.result != Result::kShown) {
    const auto last = static_cast<std::size_t>(store_.sampleCount - 1);
    KeepChannels(store_.samples[last].Time, store_.hours[last], values);
  }
  return taken;
}

bool SpeedSampler::TakeChannels(const ChannelValues& values) {
  const bool liveChanged = KeepLiveChannels(values);
  if (!capturing_) return liveChanged;
  const std::int64_t elapsedUs = ArrivalUs() - captureStartSteadyUs_;
  KeepChannels(TimeStamp(elapsedUs), Hours(elapsedUs), values);
  return liveChanged;
}

bool SpeedSampler::KeepLiveChannels(const ChannelValues& values) {
  if (!values.vehicleSpeed && !values.throttle) return false;
  if (values.vehicleSpeed) live_.vehicleSpeed = values.vehicleSpeed;
  if (values.throttle) live_.throttle = values.throttle;
  return true;
}

void SpeedSampler::KeepChannels(float time, int hours, const ChannelValues& values) {
  if (channels_ == nullptr || channels_->rowCount >= ChannelStore::kCapacity) return;
  channels_->rows[static_cast<std::size_t>(channels_->rowCount++)] = {time, values, hours};
}

std::int64_t SpeedSampler::ArrivalUs() const {
  return answerSteadyUs_.value_or(clock_.SteadyMicroseconds());
}

SpeedSampler::Taken SpeedSampler::Take(int rpm) {
  const bool widened = FitGauge(rpm);
  return {capturing_ ? StoreSample(rpm) : Result::kShown, widened, false};
}

bool SpeedSampler::FitGauge(int rpm) {
  if (rpm <= 10 * gaugeMax_) return false;
  gaugeMax_ = rpm / 1000 * 100 + 100;
  return true;
}

SpeedSampler::Result SpeedSampler::StoreSample(int rpm) {
  const std::int64_t elapsedUs = ArrivalUs() - captureStartSteadyUs_;
  TRpmSample& sample = store_.samples[static_cast<std::size_t>(store_.sampleCount)];
  sample.Rpm = static_cast<float>(rpm);
  sample.Time = TimeStamp(elapsedUs);
  store_.hours[static_cast<std::size_t>(store_.sampleCount)] = Hours(elapsedUs);
  ++store_.sampleCount;
  return store_.sampleCount > SampleStore::kCapacity - 1 ? Result::kStoreFull : Result::kStored;
}

float SpeedSampler::TimeStamp(std::int64_t elapsedUs) {
  const double us = static_cast<double>(elapsedUs);
  const TimeOfDay t = DecodeSpan(RoundToMilliseconds(us / 1e6));
  const int wholeSeconds = t.minute * 60 + t.second;
  return static_cast<float>(static_cast<double>(wholeSeconds) + t.millisecond * 0.001);
}

int SpeedSampler::Hours(std::int64_t elapsedUs) {
  const std::int64_t ms = RoundToMilliseconds(static_cast<double>(elapsedUs) / 1e6);
  return static_cast<int>((ms < 0 ? -ms : ms) / 3600000);
}
