#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The delays of one simulated interface and car, in microseconds. Every byte
// also takes its wire time in each direction (byteUs: 10 bits at 9600 baud).
//
//   profile    P2     answer wait  reset  slow init  fast init  "\r" poll
//   realistic  30 ms  200 ms       1 s    2.5 s      100 ms     ~233 ms (4.3/s)
//   fast       25 ms   55 ms       1 s    2.1 s       60 ms      ~83 ms (12/s)
//   link        0      0           0      0            0         ~15.6 ms (64/s)
//
// realistic: an ISO 9141-2 car and an ELM323 left at its default timeout.
// fast: the ECU answers at the shortest P2 allowed, the chip waits just past
// the longest P2 (50 ms) for a second ECU. link: only the serial line limits.
struct SimTiming {
  std::string_view name;
  std::int64_t byteUs = 1042;        // 1/960 s, rounded up
  std::int64_t responseDelayUs = 0;  // P2: request received to ECU answer
  std::int64_t answerWaitUs = 0;     // the chip's wait for more answers
  std::int64_t resetUs = 0;          // "atz" to the banner
  std::int64_t slowInitUs = 0;       // 5-baud initiation, three dots
  std::int64_t fastInitUs = 0;       // fast initiation
  static constexpr int kSlowInitDots = 3;

  static SimTiming Realistic();
  static SimTiming Fast();
  static SimTiming Link();
  // The profile of that name, if any.
  static std::optional<SimTiming> Named(std::string_view name);

  // The chip's own delay per answered request, wire time excluded.
  std::int64_t ExchangeDelayUs() const { return responseDelayUs + answerWaitUs; }
  // One polling exchange with echo off: a lone CR, then the answer line of
  // answerLineBytes (its CR included), an empty line and the prompt.
  std::int64_t PollExchangeUs(int answerLineBytes = 12) const;
};
