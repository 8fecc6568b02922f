#pragma once

#include <QString>
#include <string>
#include <vector>

#include "analysis/VehicleSettings.h"

// The car's settings in the program's settings file, group [vehicle], so
// that they can also be written by hand:
//   mass_kg, cda_m2, crr, inertia_pct (empty: from the gear ratio),
//   tyre, supercharged (true/false), standard (J1349, DIN70020, R85, none),
//   kmh_per_1000rpm (empty: none given).
// Numbers take a point or a comma. A value that cannot be read keeps its
// default and is said.
class VehicleSettingsFile {
 public:
  VehicleSettingsFile();
  explicit VehicleSettingsFile(const QString& file);

  struct Read {
    VehicleSettings settings;
    std::vector<std::string> refused;  // "mass_kg = lourd", one per key not read
  };
  Read Load() const;
  void Save(const VehicleSettings& settings);

 private:
  QString file_;
};
