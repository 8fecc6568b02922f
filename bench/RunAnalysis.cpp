#include "bench/RunAnalysis.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<std::int64_t> FirstFrom(const std::vector<std::int64_t>& times, std::int64_t us) {
  const auto it = std::lower_bound(times.begin(), times.end(), us);
  if (it == times.end()) return std::nullopt;
  return *it;
}

}  // namespace

RunAnalysis::RunAnalysis(std::int64_t exchangeUs, const RecordedRun& run,
                         const ClockOffset& simOrigin, std::vector<TruthRecord> truth,
                         std::vector<TrafficEvent> traffic)
    : exchangeUs_(exchangeUs),
      run_(run),
      simOrigin_(simOrigin),
      exchanges_(CaptureExchanges(std::move(truth))) {
  for (const TrafficEvent& e : traffic) {
    if (e.HasPrompt()) promptWrites_.push_back(e.us);
    if (e.in && e.bytes.find("\\r") != std::string::npos) requestReads_.push_back(e.us);
  }
}

LinkFigures RunAnalysis::Figures() const {
  LinkFigures f;
  f.samples = static_cast<int>(run_.samples.size());
  f.limitPerSecond = 1e6 / static_cast<double>(exchangeUs_);
  f.clockUncertaintyUs = run_.clockUncertaintyUs + simOrigin_.UncertaintyUs();
  AddRate(f);
  AddStamps(f);
  AddTurnarounds(f);
  return f;
}

std::vector<TruthRecord> RunAnalysis::CaptureExchanges(std::vector<TruthRecord> truth) const {
  std::erase_if(truth, [this](const TruthRecord& r) {
    return simOrigin_.ToMonotonicUs(r.requestEndUs) < run_.captureStartUs;
  });
  return truth;
}

void RunAnalysis::AddRate(LinkFigures& f) const {
  if (run_.samples.size() < 2) return;
  f.polledSeconds = run_.samples.back().Time - run_.samples.front().Time;
  f.answersPerSecond = static_cast<double>(run_.samples.size() - 1) / f.polledSeconds;
}

// The program stamps a sample when the port delivers its prompt, before the
// handling: the error is the delivery latency plus the rounding to ms.
void RunAnalysis::AddStamps(LinkFigures& f) const {
  for (std::size_t i = 0; i < run_.samples.size(); ++i) {
    const TRpmSample& s = run_.samples[i];
    if (i >= exchanges_.size() || std::floor(exchanges_[i].rpm) != s.Rpm) {
      ++f.wrongSamples;
      continue;
    }
    const double recordedUs = static_cast<double>(s.Time) * 1e6;
    const auto sinceStart = [this](std::int64_t simUs) {
      return static_cast<double>(simOrigin_.ToMonotonicUs(simUs) - run_.captureStartUs);
    };
    f.stampErrorUs.Add(std::abs(recordedUs - sinceStart(exchanges_[i].promptUs)));
    if (const std::optional<std::int64_t> written = PromptWrite(exchanges_[i].promptUs)) {
      f.stampErrorWrittenUs.Add(std::abs(recordedUs - sinceStart(*written)));
      f.simulatorLagUs.Add(static_cast<double>(*written - exchanges_[i].promptUs));
    }
  }
}

// Taken from the traffic log rather than the truth file: the truth's prompt
// time is when the prompt was due, and the simulator writes it up to its poll
// granularity later; the log has when it really wrote the prompt and when it
// read the next CR, so only the program's own reaction (and the pty) counts.
void RunAnalysis::AddTurnarounds(LinkFigures& f) const {
  const std::size_t polled = std::min(exchanges_.size(), run_.samples.size());
  for (std::size_t i = 0; i + 1 < polled; ++i) {
    const std::optional<std::int64_t> written = PromptWrite(exchanges_[i].promptUs);
    const std::optional<std::int64_t> read = written ? NextRequest(*written) : std::nullopt;
    if (read) f.turnaroundUs.Add(static_cast<double>(*read - *written));
  }
}

std::optional<std::int64_t> RunAnalysis::PromptWrite(std::int64_t promptUs) const {
  return FirstFrom(promptWrites_, promptUs);
}

std::optional<std::int64_t> RunAnalysis::NextRequest(std::int64_t afterUs) const {
  return FirstFrom(requestReads_, afterUs);
}
