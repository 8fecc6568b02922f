#pragma once

#include <cstdint>

#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/WindowControls.h"

// The "Contrôle" figures refreshed by each tick of Timer1: answers per
// second, bytes received and sent with their rates, the connection's duration.
class LinkStatistics {
 public:
  // The throughput gauge's full scale: the link's 1200 bytes per second.
  static constexpr int kFullScaleBytesPerSecond = 1200;

  LinkStatistics(const LinkCounters& counters, WindowControls& controls, const Clock& clock);

  void Timer1Timer();

 private:
  const LinkCounters& counters_;
  WindowControls& controls_;
  const Clock& clock_;
  std::int32_t prevSpeedAnswers_ = 0;
  std::int32_t prevBytesReceived_ = 0;
  std::int32_t prevBytesSent_ = 0;
};
