#include "sim/GroundTruth.h"

#include <cstdio>

namespace {

std::string Field(const std::optional<double>& value) {
  if (!value) return "";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", *value);
  return buffer;
}

}  // namespace

std::string GroundTruth::CsvLine(const TruthExchange& e) {
  const SentChannels& c = e.channels;
  return std::to_string(e.requestEndUs) + ";" + std::to_string(e.promptUs) + ";" + Field(e.rpm) +
         ";" + e.command + ";" + e.note + ";" + Field(c.speedKmh) + ";" + Field(c.throttlePct) +
         ";" + Field(c.intakeAirC) + ";" + Field(c.baroKpa) + ";" + Field(c.coolantC) + ";" +
         Field(e.wheelKw);
}
