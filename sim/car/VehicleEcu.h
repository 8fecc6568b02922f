#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/car/CarConfig.h"
#include "sim/car/CarModel.h"
#include "sim/car/SimScenario.h"

// One channel's value in an answer, and where its bytes end in the data.
struct PidValue {
  std::uint8_t pid;
  double value;
  std::size_t endByte;
};

// An ECU's answer to one request: data bytes from the service byte on, the
// engine speed they encode when they carry it, and each channel's value.
struct EcuReply {
  std::vector<std::uint8_t> data;
  std::optional<double> rpm;
  std::vector<PidValue> values;
  std::optional<double> wheelKw;  // the power at the wheels when it carries engine speed
};

// Which ECU: the engine's, or a second one (a gearbox's) that answers
// service 01 for its support bitmap and the engine speed only.
enum class EcuRole { kEngine, kSecond };

// An ECU behind the interface: answers service 01 for the PIDs it
// supports, several in one request as the car takes them, and starts the
// car's cycle at the first engine-speed request.
class VehicleEcu {
 public:
  VehicleEcu(const SimScenario& scenario, const CarConfig& car, EcuRole role = EcuRole::kEngine);

  // The reply to a request received at that time; none when the ECU is silent.
  std::optional<EcuReply> Answer(const std::vector<std::uint8_t>& request, std::int64_t atUs);

  // The engine speed at that time (the idle before the first request).
  double RpmAt(std::int64_t nowUs) const;
  // When the first engine-speed request came, if it has.
  std::optional<std::int64_t> PollingOriginUs() const { return origin_; }

  static constexpr std::uint8_t kStandardCode = 0x06;  // EOBD

 private:
  bool Supports(std::uint8_t pid) const;
  bool Announces(std::uint8_t pid) const;
  std::vector<std::uint8_t> AnsweredPids(const std::vector<std::uint8_t>& request) const;
  std::vector<std::uint8_t> PidData(std::uint8_t pid, std::int64_t sinceOriginUs) const;
  std::vector<std::uint8_t> SupportBitmap(std::uint8_t rangePid) const;

  CarModel car_;
  CarConfig config_;
  EcuRole role_;
  bool rpmSupported_;
  std::optional<std::int64_t> origin_;
};
