#include "sim/GroundTruth.h"

#include <cstdio>

std::string GroundTruth::CsvLine(const TruthExchange& e) {
  std::string rpm;
  if (e.rpm) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", *e.rpm);
    rpm = buffer;
  }
  return std::to_string(e.requestEndUs) + ";" + std::to_string(e.promptUs) + ";" + rpm + ";" +
         e.command + ";" + e.note;
}
