#pragma once

#include <optional>
#include <string>

#include "analysis/VehicleSettings.h"

// The factor that brings a power measured in the recorded air to a
// standard's reference air, or why it does not apply. The air is taken as
// dry: no OBD channel gives its humidity (at 30 °C and 60 % relative
// humidity that understates the J1349 factor by about 3 %).
struct AirCorrection {
  CorrectionStandard standard = CorrectionStandard::kNone;
  double factor = 1.0;   // 1 where not applied
  bool applied = false;  // false for none, out of range, supercharged or no air recorded
  std::string whyNot;    // "moteur suralimenté", "air 38 °C hors de 15 à 35 °C", ...
};

// The factor itself, from the intake air (°C) and the barometric pressure
// (kPa, dry): SAE J1349 (2004) 1.176·(99/p)·√(T/298) − 0.176, DIN 70020
// (1013/p)·√(T/293) with p in hPa, ECE R85 (99/p)^1.2·(T/298)^0.6, T in K;
// 1 for none.
double CorrectionFactor(CorrectionStandard standard, double intakeAirC, double baroKpa);

// Applied within the standard's conditions only: J1349 from 15 to 35 °C and
// 90 to 105 kPa; R85 and DIN 70020 with a factor from 0.93 to 1.07 (ISO
// 1585's rule for a valid test). None for a supercharged engine (the boost
// control makes up for the air itself) or where the run recorded no air.
AirCorrection CorrectionFor(CorrectionStandard standard, std::optional<double> intakeAirC,
                            std::optional<double> baroKpa, bool supercharged);
