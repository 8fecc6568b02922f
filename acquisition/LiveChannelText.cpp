#include "acquisition/LiveChannelText.h"

#include <cmath>

std::string VehicleSpeedText(std::optional<int> kmh) {
  return kmh ? std::to_string(*kmh) + " km/h" : std::string();
}

std::string ThrottleText(std::optional<double> percent) {
  return percent ? "Papillon " + std::to_string(std::lround(*percent)) + " %" : std::string();
}
