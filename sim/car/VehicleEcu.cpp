/*
 * Turns a service 01 request into answer bytes computed from a car model whose clock starts at the
 * first engine-speed request. Answer filters the requested PIDs by role and configuration, encodes
 * each from the model or the configuration, then decodes those same bytes, so the values it
 * reports carry the rounding a tester would see. The support bitmaps use the same filter, widened
 * by PIDs that are claimed but not answered. Answer sets the start time once; later answers and
 * RpmAt measure from it.
 */
#include "sim/car/VehicleEcu.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint8_t kService01 = 0x01;
constexpr std::uint8_t kPositiveAnswer = kService01 + 0x40;
constexpr std::uint8_t kNegativeAnswer = 0x7F;
constexpr std::uint8_t kWrongFormat = 0x12;  // sub-function not supported or invalid format
constexpr std::uint8_t kPidSupport = 0x00;
constexpr std::uint8_t kPidSupport21 = 0x20;
constexpr std::uint8_t kPidSupport41 = 0x40;
constexpr std::uint8_t kPidCoolant = 0x05;
constexpr std::uint8_t kPidRpm = 0x0C;
constexpr std::uint8_t kPidSpeed = 0x0D;
constexpr std::uint8_t kPidIntakeAir = 0x0F;
constexpr std::uint8_t kPidThrottle = 0x11;
constexpr std::uint8_t kPidStandard = 0x1C;
constexpr std::uint8_t kPidBaro = 0x33;
constexpr std::array<std::uint8_t, 6> kPids = {kPidSupport, kPidCoolant,  kPidRpm,
                                               kPidSpeed,   kPidThrottle, kPidStandard};
constexpr std::array<std::uint8_t, 4> kExtendedPids = {kPidIntakeAir, kPidSupport21, kPidBaro,
                                                       kPidSupport41};
constexpr int kPidsPerBitmap = 32;
constexpr int kTemperatureOffset = 40;  // raw = °C + 40

constexpr std::uint8_t kThrottleClosedRaw = 0x22;

// Engine speed travels in quarter turns: 850.3 rpm gives 3401.2, rounded to 3401 (0x0D49), which
// reads back as 850.25. Sixteen bits reach 16383.75 rpm.
std::uint16_t RpmRaw(double rpm) {
  return static_cast<std::uint16_t>(std::lround(rpm * 4.0));
}

template <std::size_t N>
bool Holds(const std::array<std::uint8_t, N>& pids, std::uint8_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// The value a channel's bytes encode, in its unit; none for the others.
std::optional<double> ValueOf(std::uint8_t pid, const std::vector<std::uint8_t>& bytes) {
  // Must stay the inverse of PidData, which also guarantees the byte count read here: two for
  // engine speed, one for the others. A closed throttle, raw 0x22 = 34, reads 34 * 100 / 255 =
  // 13.3 %.
  switch (pid) {
    case kPidRpm: return (bytes[0] * 256 + bytes[1]) / 4.0;
    case kPidSpeed:
    case kPidBaro: return bytes[0];
    case kPidThrottle: return bytes[0] * 100.0 / 255.0;
    case kPidIntakeAir:
    case kPidCoolant: return bytes[0] - kTemperatureOffset;
    default: return std::nullopt;
  }
}

// The default car in the air the config sets.
CarPhysics CarPhysicsIn(const CarConfig& car) {
  CarPhysics physics;
  physics.airDensity = CarPhysics::DryAirDensity(car.intakeAirC, car.baroKpa);
  return physics;
}

}  // namespace

VehicleEcu::VehicleEcu(const SimScenario& scenario, const CarConfig& car, EcuRole role)
    : car_(CarPhysicsIn(car), car.coastDown),
      config_(car),
      role_(role),
      rpmSupported_(scenario.kind != ScenarioKind::kNoRpm) {}

// What its bitmaps say: what it supports, and what it claims without.
bool VehicleEcu::Announces(std::uint8_t pid) const {
  return Supports(pid) || (role_ == EcuRole::kEngine && config_.unanswered.test(pid));
}

bool VehicleEcu::Supports(std::uint8_t pid) const {
  // The order of these checks matters. This one comes before the unanswered and lacking sets, so
  // neither can take vehicle speed from the second ECU here.
  if (config_.speedFromSecond && pid == kPidSpeed) return role_ == EcuRole::kSecond;
  // In this setup the second ECU leaves engine speed to the engine's and adds just its first
  // bitmap to vehicle speed.
  if (config_.speedFromSecond && role_ == EcuRole::kSecond) return pid == kPidSupport;
  if (config_.unanswered.test(pid)) return false;
  // Decided before the role, so without speedFromSecond both ECUs answer engine speed, and before
  // the lacking set, which therefore has no effect on it.
  if (pid == kPidRpm) return rpmSupported_;
  if (role_ == EcuRole::kSecond) return pid == kPidSupport;
  if (config_.lacking.test(pid)) return false;
  return Holds(kPids, pid) || (config_.extended && Holds(kExtendedPids, pid));
}

// The request's PIDs this ECU answers, in the order it answers them.
std::vector<std::uint8_t> VehicleEcu::AnsweredPids(const std::vector<std::uint8_t>& request) const {
  // Skips the service byte. Answer has checked that at least one PID follows, so the resize below
  // can only shorten the list. A PID requested twice is answered twice.
  std::vector<std::uint8_t> pids(request.begin() + 1, request.end());
  // Cuts before the unsupported PIDs are removed: if the first PID is unsupported, the result is
  // empty even when a later one is supported.
  if (config_.multiPid == CarConfig::MultiPid::kFirstOnly) pids.resize(1);
  std::erase_if(pids, [this](std::uint8_t pid) { return !Supports(pid); });
  if (config_.multiPid == CarConfig::MultiPid::kReversed) std::reverse(pids.begin(), pids.end());
  return pids;
}

std::optional<EcuReply> VehicleEcu::Answer(const std::vector<std::uint8_t>& request,
                                           std::int64_t atUs) {
  if (request.size() < 2 || request[0] != kService01) return std::nullopt;
  // A single PID passes whatever the multiPid setting. Refused and silent requests return before
  // the clock is started, so they never set the origin.
  if (request.size() > 2 && config_.multiPid == CarConfig::MultiPid::kRefused) {
    return EcuReply{{kNegativeAnswer, kService01, kWrongFormat}, std::nullopt, {}, std::nullopt};
  }
  if (request.size() > 2 && config_.multiPid == CarConfig::MultiPid::kSilent) return std::nullopt;
  // The car's time starts at the first engine-speed request every ECU hears,
  // also one that leaves engine speed to another (a gearbox's vehicle speed
  // follows the same pull).
  if (!origin_ && std::find(request.begin() + 1, request.end(), kPidRpm) != request.end()) {
    origin_ = atUs;
  }
  // Filtered after the origin is set, so an ECU that doesn't support engine speed still starts its
  // clock on hearing the request.
  const std::vector<std::uint8_t> pids = AnsweredPids(request);
  if (pids.empty()) return std::nullopt;
  // Until engine speed has been requested this is 0, so other channels read the car at the very
  // start of its cycle.
  const std::int64_t since = atUs - origin_.value_or(atUs);
  EcuReply reply;
  reply.data = {kPositiveAnswer};
  for (std::uint8_t pid : pids) {
    const std::vector<std::uint8_t> bytes = PidData(pid, since);
    reply.data.push_back(pid);
    reply.data.insert(reply.data.end(), bytes.begin(), bytes.end());
    const std::optional<double> value = ValueOf(pid, bytes);
    // The end is taken after the bytes are appended and counts the service byte: for a request 01
    // 0C 0D answered in order, engine speed ends at 4 and vehicle speed at 6.
    if (value) reply.values.push_back({pid, *value, reply.data.size()});
    if (pid == kPidRpm) {
      // The decoded value, not the model's exact one, so it matches what the bytes say.
      reply.rpm = value;
      reply.wheelKw = car_.WheelPowerWAt(since) / 1000.0;
    }
  }
  return reply;
}

double VehicleEcu::RpmAt(std::int64_t nowUs) const {
  // Any negative time means before the cycle; 0 would already be its first instant.
  if (!origin_) return car_.RpmAt(-1);
  return car_.RpmAt(nowUs - *origin_);
}

std::vector<std::uint8_t> VehicleEcu::PidData(std::uint8_t pid, std::int64_t sinceOriginUs) const {
  switch (pid) {
    case kPidSupport:
    case kPidSupport21:
    case kPidSupport41: return SupportBitmap(pid);
    case kPidCoolant: return {static_cast<std::uint8_t>(CarConfig::kCoolantC + kTemperatureOffset)};
    case kPidRpm: {
      // Sent high byte first, as ValueOf reads it.
      const std::uint16_t raw = RpmRaw(car_.RpmAt(sinceOriginUs));
      return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw & 0xFF)};
    }
    case kPidSpeed: return {static_cast<std::uint8_t>(std::lround(car_.SpeedKmhAt(sinceOriginUs)))};
    case kPidThrottle:
      if (!car_.FullThrottleAt(sinceOriginUs)) return {kThrottleClosedRaw};
      // Scales percent to 0..255: 80 % becomes 204, which ValueOf turns back into 80.
      return {static_cast<std::uint8_t>(std::lround(config_.fullThrottlePct * 2.55))};
    case kPidIntakeAir: return {static_cast<std::uint8_t>(config_.intakeAirC + kTemperatureOffset)};
    case kPidBaro: return {static_cast<std::uint8_t>(config_.baroKpa)};
    default:  // kPidStandard, the only other one supported
      return {kStandardCode};
  }
}

// The 32 PIDs after rangePid: bit 31 of the four bytes stands for the
// first, bit 0 for the last (set when the next bitmap is supported).
std::vector<std::uint8_t> VehicleEcu::SupportBitmap(std::uint8_t rangePid) const {
  std::uint32_t bits = 0;
  for (int i = 1; i <= kPidsPerBitmap; ++i) {
    // For range 00, PID 0C is i = 12 and sets bit 20. The last step, i = 32, asks about PID 20, so
    // the next bitmap is announced by the same rule as any channel.
    if (Announces(static_cast<std::uint8_t>(rangePid + i))) bits |= 1u << (kPidsPerBitmap - i);
  }
  return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}
