#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/car/SentChannels.h"

// One request and its answer as the simulator produced them.
struct TruthExchange {
  std::int64_t requestEndUs = 0;  // the request's last byte arrived
  std::int64_t promptUs = 0;      // the prompt's last bit left
  std::optional<double> rpm;      // the engine speed the answer encoded
  std::string command;            // as executed: a lone CR shows the repeated one
  std::string note;  // "interrupted", the kind of corruption, "refused", "no-data", or empty
  SentChannels channels = {};          // the other channels the answer encoded
  std::optional<double> wheelKw = {};  // the car's power at the wheels at that engine speed
};

// Every exchange of a simulated session, in order.
class GroundTruth {
 public:
  void Add(TruthExchange exchange) { exchanges_.push_back(std::move(exchange)); }
  const std::vector<TruthExchange>& Exchanges() const { return exchanges_; }

  static constexpr const char* kCsvHeader =
      "request_end_us;prompt_us;rpm;command;note;speed_kmh;throttle_pct;intake_air_c;baro_kpa;"
      "coolant_c;wheel_kw";
  // One line of the CSV file, without its end of line; a value empty when
  // the answer did not carry it.
  static std::string CsvLine(const TruthExchange& exchange);

 private:
  std::vector<TruthExchange> exchanges_;
};
