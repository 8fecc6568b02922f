#pragma once

#include <optional>
#include <string>

// The live values as the labels beside the gauge show them: "52 km/h",
// "Papillon 87 %" (whole units, rounded); empty where no value came, so
// nothing stale or made up shows.
std::string VehicleSpeedText(std::optional<int> kmh);
std::string ThrottleText(std::optional<double> percent);
