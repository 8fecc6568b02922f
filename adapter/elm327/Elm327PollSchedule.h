#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "adapter/elm327/Elm327PollReply.h"

// Which PIDs each polling request asks, engine speed (0C) in every one but
// those of another ECU's channels, and what the answers change. With several
// PIDs to a request (CAN), 0C goes with one fast channel (vehicle speed,
// throttle) for kRun requests, which the lone-CR repeat carries, then with
// one slow channel (intake air, baro, coolant) once; the next run takes the
// next fast channel, and so on in turns. Each answer fits one CAN frame: a
// full request costs 7 bytes more than a lone CR, so the runs are long. A
// channel that only another ECU gives is asked on its own every
// kAloneEvery-th request: asked with 0C, that ECU's answer could come first
// and the response count would end the request before the engine's.
// With one PID to a request (K-line, or a car refusing several), every
// kOtherEvery-th request asks another channel instead, a slow one every
// fourth time.
//
// Engine speed is never given up for another channel: a request of several
// PIDs answered twice in a row without engine speed, or refused, turns the
// schedule to one PID a request; a channel that misses kMisses answers in a
// row is dropped, unless several PIDs to a request never worked yet, which
// is then given up first.
class Elm327PollSchedule {
 public:
  static constexpr int kRun = 16;
  static constexpr int kOtherEvery = 5;
  static constexpr int kAloneEvery = 12;
  static constexpr int kMisses = 3;
  static constexpr int kSeveralMisses = 2;

  Elm327PollSchedule() = default;  // engine speed alone
  // The channels' PIDs besides 0C, fast (0D, 11) and slow (0F, 33, 05), and
  // those another ECU gives, asked alone.
  Elm327PollSchedule(std::vector<std::uint8_t> fast, std::vector<std::uint8_t> slow, bool several,
                     std::vector<std::uint8_t> alone = {})
      : fast_(std::move(fast)),
        slow_(std::move(slow)),
        alone_(std::move(alone)),
        several_(several) {}

  // The service and PIDs of the n-th request (from 0): "010C0D", "010F".
  std::string Request(long n) const;
  // What the answer to the n-th request held: the schedule changes, if it
  // must, from the next request on.
  Elm327ScheduleChange Answered(long n, const Elm327PollReply& reply);
  // From now on one PID to a request.
  void OnePerRequest() { several_ = false; }
  bool Several() const { return several_; }
  bool AsksOthers() const { return !fast_.empty() || !slow_.empty() || !alone_.empty(); }
  // The channels still asked, in no particular order.
  std::vector<std::uint8_t> Channels() const;

 private:
  std::uint8_t Other(long k, int slowEvery) const;
  std::string SeveralRequest(long n) const;
  void Drop(std::uint8_t pid);
  void TurnToOnePerRequest(Elm327ScheduleChange& change);

  std::vector<std::uint8_t> fast_;
  std::vector<std::uint8_t> slow_;
  std::vector<std::uint8_t> alone_;
  bool several_ = false;
  bool severalWorked_ = false;          // an answer to several PIDs carried another one
  int severalMisses_ = 0;               // requests of several PIDs in a row without engine speed
  std::map<std::uint8_t, int> misses_;  // answers in a row without the channel
};
