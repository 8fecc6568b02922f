/*
 * Answers three questions about a request on the simulated bus: which bytes the ECUs get, which
 * ECUs may answer, and when each answer is complete. The model calls EcuRequest first, then
 * Reaches for each ECU, and gives those that answered to AnswersUs. The configuration is fixed at
 * construction and the settings come with each call, so no call changes what a later one returns.
 */
#include "sim/elm327/Elm327Bus.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/elm327/BusFrames.h"

namespace {

constexpr int kCanFunctionalId = 0x7DF;
constexpr int kCanPhysicalId = 0x7E0;  // the engine's; 7E1 the second ECU's
constexpr std::array<int, 2> kIsoRequestHeader = {0x68, 0x6A};
constexpr std::size_t kKLineFraming = 4;  // three header bytes and the checksum
constexpr std::size_t kCanIdDigits = 3;
constexpr std::size_t kKLineHeaderDigits = 6;
constexpr std::string_view kDigits = "0123456789abcdef";

// The digits must already be known as lowercase hex; there is no check for others here.
int HexNumber(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 16 + static_cast<int>(kDigits.find(c));
  return value;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Elm327Bus::EcuRequest(
    const std::vector<std::uint8_t>& typed, const Elm327Settings& settings) const {
  if (!Can() || settings.canFormatting) return typed;
  // The PCI byte must equal the number of bytes after it: 02 01 0C passes and the ECUs get 01 0C.
  // The test for empty comes first because both typed[0] and size() - 1 need a byte.
  if (typed.empty() || typed[0] != typed.size() - 1) return std::nullopt;
  return std::vector<std::uint8_t>(typed.begin() + 1, typed.end());
}

bool Elm327Bus::Reaches(int ecu, const Elm327Settings& settings) const {
  // With no header set every ECU is addressed. Header and filter must both let the ECU through,
  // but the filter counts on CAN only.
  if (settings.header && !Addressed(ecu, *settings.header)) return false;
  return !Can() || !settings.canFilter || PassesFilter(ecu, *settings.canFilter);
}

// On CAN 7DF reaches all, 7E0 the engine, 7E1 the second ECU; on the
// K-line 68 6A reaches all.
bool Elm327Bus::Addressed(int ecu, const std::string& header) const {
  if (Can()) {
    // Only the last three digits decide, so the header must have at least three, as the shortest
    // SH argument does.
    const int id = HexNumber(std::string_view(header).substr(header.size() - kCanIdDigits));
    return id == kCanFunctionalId || id == kCanPhysicalId + ecu;
  }
  // Shorter headers are filled with zeros on the left, longer ones cut to their last six digits:
  // "7df" becomes 00 07 df and reaches nobody. The third byte is not compared.
  std::string digits(kKLineHeaderDigits - std::min(header.size(), kKLineHeaderDigits), '0');
  digits += header;
  const std::string_view last = std::string_view(digits).substr(digits.size() - kKLineHeaderDigits);
  return HexNumber(last.substr(0, 2)) == kIsoRequestHeader[0] &&
         HexNumber(last.substr(2, 2)) == kIsoRequestHeader[1];
}

// The ECU's identifier matches the digits, x any; a 29-bit filter never does.
bool Elm327Bus::PassesFilter(int ecu, const std::string& filter) {
  const int id = bus_frames::CanAnswerId(ecu);
  const std::string digits = {kDigits[(id >> 8) & 0xF], kDigits[(id >> 4) & 0xF],
                              kDigits[id & 0xF]};
  if (filter.size() != digits.size()) return false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (filter[i] != 'x' && filter[i] != digits[i]) return false;
  }
  return true;
}

std::int64_t Elm327Bus::RequestUs(std::size_t requestBytes) const {
  // CAN request time is not modelled. On the K-line a two-byte request takes (2 + 4) x 962 = 5772
  // us.
  if (Can()) return 0;
  return static_cast<std::int64_t>(requestBytes + kKLineFraming) * kKLineByteUs;
}

std::vector<std::int64_t> Elm327Bus::AnswersUs(std::size_t requestBytes,
                                               const std::vector<Answering>& answering) const {
  std::vector<std::int64_t> times;
  std::int64_t us = RequestUs(requestBytes);
  for (const Answering& a : answering) {
    if (Can()) {
      // The second ECU lags the engine, or leads it when it gives vehicle speed.
      const int lags = config_.car.speedFromSecond ? 1 - a.ecu : a.ecu;
      // With 10 ms configured, the engine answers at 10 ms and the second ECU at 13 ms, or the
      // other way round. The times can thus be out of order; the model sorts the frames
      // afterwards.
      times.push_back(config_.ecuAnswerUs + lags * kSecondEcuLagUs);
    } else {
      // The K-line carries one frame at a time, so the times add up. After a two-byte request, two
      // answers of 4 bytes with P2 at 25 ms are in at 38468 and 71164 us.
      us +=
          config_.kLineP2Us + static_cast<std::int64_t>(a.dataBytes + kKLineFraming) * kKLineByteUs;
      times.push_back(us);
    }
  }
  return times;
}
