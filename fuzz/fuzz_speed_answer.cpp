// The sampler on arbitrary answers while observing: what it shows, stores and
// sends must follow from the answer alone. Input: two bytes of samples already
// in the store, a flag byte, then answers separated by '\n'.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AcquisitionFixture.h"
#include "adapter/elm323/LinkState.h"

namespace {

using Sampling = AcquisitionFixture;

// What a state before an answer is compared against.
struct Before {
  int count;
  bool capturing;
  std::int32_t speedAnswers;
  int rpm;  // the engine speed shown
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// The engine speed an answer carries, or -1 when its field is not hexadecimal.
int ExpectedRpm(std::string_view answer) {
  const std::string field(answer.substr(4, 4));
  if (field.empty()) return -1;
  for (char c : field) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
  }
  return static_cast<int>(std::strtol(field.c_str(), nullptr, 16)) / 4;
}

void CheckStored(const Sampling& s, const Before& b, int rpm) {
  if (!b.capturing) {
    Check(s.store.sampleCount == b.count);
    return;
  }
  Check(s.store.sampleCount == b.count + 1);
  const TRpmSample& sample = s.store.samples[static_cast<std::size_t>(b.count)];
  Check(sample.Rpm == static_cast<float>(rpm));
  Check(sample.Time >= 0.0f && sample.Time < 3600.0f);
  Check(s.acquisition.capturing() == (s.store.sampleCount < SampleStore::kCapacity));
}

void CheckSpeedAnswer(const Sampling& s, const Before& b, std::string_view answer) {
  Check(s.sender.sent == "\r");
  Check(s.counters.speedAnswers == b.speedAnswers + 1);
  const int rpm = ExpectedRpm(answer);
  if (rpm < 0) {
    Check(s.view.rpm == b.rpm);
    Check(s.store.sampleCount == b.count);
    return;
  }
  Check(s.view.rpm == rpm);
  CheckStored(s, b, rpm);
}

void Answer(Sampling& s, std::string_view answer) {
  const Before b{s.store.sampleCount, s.acquisition.capturing(), s.counters.speedAnswers,
                 s.view.rpm};
  s.sender.sent.clear();
  s.clock.Advance(0.25 * static_cast<double>(answer.size()));
  s.TakeSpeed(answer);
  if (answer.starts_with("410C")) {
    CheckSpeedAnswer(s, b, answer);
  } else {
    Check(s.sender.sent == "010c\r");  // another answer: the full request again
    Check(s.store.sampleCount == b.count);
    Check(s.view.rpm == b.rpm);
  }
  Check(s.view.rpm <= 10 * s.sampler.gaugeMax());
  Check(s.store.sampleCount >= 0 && s.store.sampleCount <= SampleStore::kCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Sampling s;
  if (data[2] & 1) {
    s.acquisition.StartCapture();
  } else {
    s.acquisition.Observe();
  }
  s.store.sampleCount = (data[0] | data[1] << 8) % SampleStore::kCapacity;
  s.sampler.SetGaugeMax((data[2] >> 1) % 32 * 100 + 100);
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  while (s.acquisition.observing()) {
    const std::size_t end = rest.find('\n');
    Answer(s, rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
