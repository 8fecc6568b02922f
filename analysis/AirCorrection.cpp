#include "analysis/AirCorrection.h"

#include <cmath>

namespace {

constexpr double kZeroCelsiusK = 273.15;

// Whole numbers as the log and the view write them.
std::string Whole(double value) {
  return std::to_string(std::lround(value));
}

// Why the conditions lie outside the standard's, empty when they do not.
std::string OutOfRange(CorrectionStandard standard, double airC, double baroKpa, double factor) {
  if (standard == CorrectionStandard::kJ1349) {
    if (airC < 15.0 || airC > 35.0) return "air " + Whole(airC) + " °C hors de 15 à 35 °C";
    if (baroKpa < 90.0 || baroKpa > 105.0) {
      return "pression " + Whole(baroKpa) + " kPa hors de 90 à 105 kPa";
    }
    return {};
  }
  if (factor < 0.93 || factor > 1.07) return "facteur hors de 0,93 à 1,07";
  return {};
}

}  // namespace

double CorrectionFactor(CorrectionStandard standard, double intakeAirC, double baroKpa) {
  const double kelvin = intakeAirC + kZeroCelsiusK;
  switch (standard) {
    case CorrectionStandard::kJ1349:
      return 1.176 * (99.0 / baroKpa) * std::sqrt(kelvin / 298.0) - 0.176;
    case CorrectionStandard::kDin70020:
      return (1013.0 / (baroKpa * 10.0)) * std::sqrt(kelvin / 293.0);
    case CorrectionStandard::kR85:
      return std::pow(99.0 / baroKpa, 1.2) * std::pow(kelvin / 298.0, 0.6);
    case CorrectionStandard::kNone: return 1.0;
  }
  return 1.0;
}

AirCorrection CorrectionFor(CorrectionStandard standard, std::optional<double> intakeAirC,
                            std::optional<double> baroKpa, bool supercharged) {
  AirCorrection correction;
  correction.standard = standard;
  if (standard == CorrectionStandard::kNone) return correction;
  if (supercharged) {
    correction.whyNot = "moteur suralimenté";
    return correction;
  }
  if (!intakeAirC || !baroKpa) {
    correction.whyNot = "air d'admission ou pression non enregistrés";
    return correction;
  }
  const double factor = CorrectionFactor(standard, *intakeAirC, *baroKpa);
  correction.whyNot = OutOfRange(standard, *intakeAirC, *baroKpa, factor);
  if (!correction.whyNot.empty()) return correction;
  correction.factor = factor;
  correction.applied = true;
  return correction;
}
