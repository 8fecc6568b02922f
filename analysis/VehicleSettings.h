#pragma once

#include <optional>
#include <string>
#include <string_view>

// The standards a wheel power is corrected to: the factor that brings it to
// the standard's reference air (or none).
enum class CorrectionStandard { kJ1349, kDin70020, kR85, kNone };

// Key names as the settings file writes them: J1349, DIN70020, R85, none.
std::string_view StandardKey(CorrectionStandard standard);
std::optional<CorrectionStandard> StandardFromKey(std::string_view key);
// As a person reads it: "SAE J1349", "DIN 70020", "ECE R85", "aucune".
std::string_view StandardName(CorrectionStandard standard);

// What the wheel power needs to know of the car beyond what a run records.
// Defaults: a family car of 1300 kg with its driver.
struct VehicleSettings {
  double massKg = 1300.0;  // with the driver
  double cdaM2 = 0.65;     // drag coefficient times frontal area
  double crr = 0.012;      // rolling resistance coefficient
  // Rotating inertia as a percentage of the mass; none: from the overall
  // gear ratio where the tyre gives it, 8 % otherwise.
  std::optional<double> inertiaPct;
  std::string tyre;  // "205/55 R16", or empty
  bool supercharged = false;
  CorrectionStandard standard = CorrectionStandard::kJ1349;
  // Vehicle speed at 1000 rpm in the gear used, for runs without vehicle speed.
  std::optional<double> kmhPer1000Rpm;

  static constexpr double kDefaultInertiaPct = 8.0;
  bool operator==(const VehicleSettings&) const = default;
};
