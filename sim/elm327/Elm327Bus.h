#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/elm327/Elm327Config.h"
#include "sim/elm327/Elm327Settings.h"

// The car's bus as a simulated ELM327 uses it: what the ECUs get of a
// request, which of them it reaches, and when their answers are in. Times
// from the request's end at the chip, in microseconds.
//
// On CAN each ECU answers ecuAnswerUs after the request, the second one
// 3 ms after the engine (3 ms before it when it gives vehicle speed); an answer of several frames
// sends its consecutive frames 1 ms apart, after the chip's flow control. On the K-line the request
// frame (header, data, checksum) takes its bytes at 10.4 kbaud, then each ECU in turn waits P2 and
// sends its frame at 10.4 kbaud.
class Elm327Bus {
 public:
  static constexpr std::int64_t kSecondEcuLagUs = 3'000;
  static constexpr std::int64_t kConsecutiveFrameUs = 1'000;
  static constexpr std::int64_t kKLineByteUs = 962;  // 10 bits at 10.4 kbaud, rounded up

  explicit Elm327Bus(const Elm327Config& config) : config_(config) {}

  // The request as the ECUs get it: with automatic formatting off on CAN
  // the host typed the PCI byte, and a wrong one leaves it unanswered.
  std::optional<std::vector<std::uint8_t>> EcuRequest(const std::vector<std::uint8_t>& typed,
                                                      const Elm327Settings& settings) const;
  // Whether the header (AT SH) and the filter (AT CRA) let that ECU answer.
  bool Reaches(int ecu, const Elm327Settings& settings) const;

  struct Answering {
    int ecu;
    std::size_t dataBytes;
  };
  // When the request of that many data bytes has left the chip.
  std::int64_t RequestUs(std::size_t requestBytes) const;
  // When each answer is in, in the order given.
  std::vector<std::int64_t> AnswersUs(std::size_t requestBytes,
                                      const std::vector<Answering>& answering) const;

 private:
  bool Can() const { return config_.bus == Elm327Config::Bus::kCan11_500; }
  bool Addressed(int ecu, const std::string& header) const;
  static bool PassesFilter(int ecu, const std::string& filter);

  Elm327Config config_;
};
