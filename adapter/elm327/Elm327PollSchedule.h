#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which PIDs each polling request asks, engine speed (0C) in every one. With
// several PIDs to a request (CAN), 0C goes with one fast channel (vehicle
// speed, throttle) for kRun requests, which the lone-CR repeat carries, then
// with one slow channel (intake air, baro, coolant) once; the next run takes
// the next fast channel, and so on in turns. Each answer fits one CAN frame:
// a full request costs 7 bytes more than a lone CR, so the runs are long.
// With one PID to a request (K-line, or a car refusing several), every
// kOtherEvery-th request asks another channel instead, a slow one every
// fourth time.
class Elm327PollSchedule {
 public:
  static constexpr int kRun = 16;
  static constexpr int kOtherEvery = 5;

  Elm327PollSchedule() = default;  // engine speed alone
  // The channels' PIDs besides 0C, fast (0D, 11) and slow (0F, 33, 05).
  Elm327PollSchedule(std::vector<std::uint8_t> fast, std::vector<std::uint8_t> slow, bool several)
      : fast_(std::move(fast)), slow_(std::move(slow)), several_(several) {}

  // The service and PIDs of the n-th request (from 0): "010C0D", "010F".
  std::string Request(long n) const;
  // From now on one PID to a request.
  void OnePerRequest() { several_ = false; }
  bool Several() const { return several_; }
  bool AsksOthers() const { return !fast_.empty() || !slow_.empty(); }

 private:
  std::uint8_t Other(long k, int slowEvery) const;

  std::vector<std::uint8_t> fast_;
  std::vector<std::uint8_t> slow_;
  bool several_ = false;
};
