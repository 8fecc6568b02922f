#pragma once

#include <cstdint>
#include <string>

#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/SerialLine.h"
#include "common/SessionView.h"

// The "Contrôle" figures refreshed by each tick of Timer1: answers per
// second, bytes received and sent with their rates, the connection's
// duration, and the throughput gauge, whose scale follows the line's speed.
class LinkStatistics {
 public:
  LinkStatistics(const LinkCounters& counters, SessionView& view, const Clock& clock,
                 const SerialLine& line);

  void Tick();
  // The link lost: nothing more comes, so the figures show it at once (no
  // answer, no byte in the last second) and stay so, the duration at the loss.
  void LinkLost();
  // A network link (a Wi-Fi adapter) has no line speed: the gauge takes the
  // scale of the fastest serial line.
  static constexpr int kNetworkScaleBaudRate = 115200;
  static std::string ScaleLabel(int baudRate);

 private:
  const LinkCounters& counters_;
  SessionView& view_;
  const Clock& clock_;
  const SerialLine& line_;
  std::int32_t prevSpeedAnswers_ = 0;
  std::int32_t prevBytesReceived_ = 0;
  std::int32_t prevBytesSent_ = 0;
  // The throughput gauge's full scale is the line's byte rate (10 bits a
  // byte): 1200 bytes per second at 9600 baud, shown as "1,2K".
  void FollowLineSpeed();
  int scaleBaudRate_ = 0;  // none shown yet
  int fullScaleBytesPerSecond_ = 1200;
};
