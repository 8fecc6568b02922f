#include "acquisition/SpeedSampler.h"

#include "common/DateTime.h"

SpeedSampler::SpeedSampler(SampleStore& store, SessionView& view, const Clock& clock)
    : store_(store), view_(view), clock_(clock) {}

void SpeedSampler::BeginCapture() {
  capturing_ = true;
  captureStartSteadyUs_ = clock_.SteadyMicroseconds();
  if (channels_ != nullptr) channels_->rowCount = 0;
}

SpeedSampler::Result SpeedSampler::Take(const ChannelValues& values) {
  const Result result = Take(*values.engineSpeed);
  ShowLiveChannels(values);
  if (result != Result::kShown) {
    const auto last = static_cast<std::size_t>(store_.sampleCount - 1);
    KeepChannels(store_.samples[last].Time, store_.hours[last], values);
  }
  return result;
}

void SpeedSampler::TakeChannels(const ChannelValues& values) {
  ShowLiveChannels(values);
  if (!capturing_) return;
  const std::int64_t elapsedUs = ArrivalUs() - captureStartSteadyUs_;
  KeepChannels(TimeStamp(elapsedUs), Hours(elapsedUs), values);
}

void SpeedSampler::ForgetLiveChannels() {
  live_ = {};
  view_.ShowLiveChannels(live_);
}

void SpeedSampler::ShowLiveChannels(const ChannelValues& values) {
  if (!values.vehicleSpeed && !values.throttle) return;
  if (values.vehicleSpeed) live_.vehicleSpeed = values.vehicleSpeed;
  if (values.throttle) live_.throttle = values.throttle;
  view_.ShowLiveChannels(live_);
}

void SpeedSampler::KeepChannels(float time, int hours, const ChannelValues& values) {
  if (channels_ == nullptr || channels_->rowCount >= ChannelStore::kCapacity) return;
  channels_->rows[static_cast<std::size_t>(channels_->rowCount++)] = {time, values, hours};
}

std::int64_t SpeedSampler::ArrivalUs() const {
  return answerSteadyUs_.value_or(clock_.SteadyMicroseconds());
}

SpeedSampler::Result SpeedSampler::Take(int rpm) {
  ShowSpeed(rpm);
  return capturing_ ? StoreSample(rpm) : Result::kShown;
}

void SpeedSampler::ShowSpeed(int rpm) {
  FitGauge(rpm);
  view_.ShowEngineSpeed(rpm);
}

void SpeedSampler::FitGauge(int rpm) {
  if (rpm <= 10 * gaugeMax_) return;
  gaugeMax_ = rpm / 1000 * 100 + 100;
  view_.ShowEngineSpeedScale(gaugeMax_ * 10);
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
