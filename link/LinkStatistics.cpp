#include "link/LinkStatistics.h"

#include <algorithm>
#include <string>

#include "common/DateTime.h"

namespace {

std::int64_t Delta(std::int32_t now, std::int32_t before) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                   static_cast<std::uint32_t>(before));
}

std::string Transfer(std::int32_t total, std::int32_t before) {
  return std::to_string(total) + " (" + std::to_string(Delta(total, before)) + "o/s)";
}

}  // namespace

LinkStatistics::LinkStatistics(const LinkCounters& counters, SessionView& view, const Clock& clock,
                               const SerialLine& line)
    : counters_(counters), view_(view), clock_(clock), line_(line) {}

void LinkStatistics::Tick() {
  FollowLineSpeed();
  ControlFigures figures;
  figures.answersPerSecond =
      std::to_string(Delta(counters_.speedAnswers, prevSpeedAnswers_)) + " Hz";
  figures.received = Transfer(counters_.bytesReceived, prevBytesReceived_);
  figures.sent = Transfer(counters_.bytesSent, prevBytesSent_);

  const double elapsedSeconds =
      static_cast<double>(clock_.SteadyMicroseconds() - counters_.connectSteadyUs) / 1e6;
  const TimeOfDay t = DecodeSpan(RoundToMilliseconds(elapsedSeconds));
  figures.duration = std::to_string(t.minute) + "m" + std::to_string(t.second) + "s";

  const std::int64_t bytes = Delta(counters_.bytesReceived, prevBytesReceived_) +
                             Delta(counters_.bytesSent, prevBytesSent_);
  figures.throughputPercent =
      static_cast<int>(std::clamp<std::int64_t>(bytes * 100 / fullScaleBytesPerSecond_, 0, 100));
  view_.ShowControlFigures(figures);

  prevSpeedAnswers_ = counters_.speedAnswers;
  prevBytesReceived_ = counters_.bytesReceived;
  prevBytesSent_ = counters_.bytesSent;
}

void LinkStatistics::LinkLost() {
  prevSpeedAnswers_ = counters_.speedAnswers;
  prevBytesReceived_ = counters_.bytesReceived;
  prevBytesSent_ = counters_.bytesSent;
  Tick();
}

void LinkStatistics::FollowLineSpeed() {
  const int baudRate = line_.HasLineSpeed() ? line_.LineSpeed() : kNetworkScaleBaudRate;
  if (baudRate == scaleBaudRate_) return;
  scaleBaudRate_ = baudRate;
  fullScaleBytesPerSecond_ = std::max(baudRate / 8, 1);
  view_.ShowThroughputScale(ScaleLabel(baudRate));
}

// Thousands of bytes per second with one decimal and a comma: "1,2K", "14,4K".
std::string LinkStatistics::ScaleLabel(int baudRate) {
  const int tenths = (baudRate / 8 + 50) / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + "K";
}
