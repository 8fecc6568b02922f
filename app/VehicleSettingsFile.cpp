/*
 * Loads the car's settings from an INI file and saves them there. Load starts from default
 * settings and overwrites each one whose key is present and readable; what is refused goes into
 * the same Read result as a line of text, so one bad value does not spoil the others. Save writes
 * the same keys, with an empty text for an optional that has no value, which Load reads back as
 * none.
 */
#include "app/VehicleSettingsFile.h"

#include <QSettings>
#include <QStringList>
#include <optional>

#include "analysis/TyreSize.h"
#include "platform/SettingsFile.h"

namespace {

// Load and Save share these keys. The part before the slash is the INI group, and Refuse counts on
// each key starting with "vehicle/".
constexpr const char* kMass = "vehicle/mass_kg";
constexpr const char* kCda = "vehicle/cda_m2";
constexpr const char* kCrr = "vehicle/crr";
constexpr const char* kInertia = "vehicle/inertia_pct";
constexpr const char* kTyre = "vehicle/tyre";
constexpr const char* kSupercharged = "vehicle/supercharged";
constexpr const char* kStandard = "vehicle/standard";
constexpr const char* kKmhPer1000 = "vehicle/kmh_per_1000rpm";

// The value as written: the INI reader splits "0,65" into a list at its comma.
QString Written(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',');
  return value.toString().trimmed();
}

std::optional<double> Number(const QString& text, double low, double high) {
  bool ok = false;
  // The text is copied because replace changes it in place. "0,65" becomes 0.65; "1.234,5" becomes
  // "1.234.5", which does not parse and gives nothing.
  const double value = QString(text).replace(',', '.').toDouble(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

QString Text(double value) {
  return QString::number(value, 'g', 6);
}

class Reader {
 public:
  Reader(const QSettings& settings, VehicleSettingsFile::Read& read)
      : settings_(settings), read_(read) {}

  // A number within its range into target; an empty value gives none
  // where empty means "not given".
  void TakeNumber(const char* key, double low, double high, double& target) {
    // The target changes only when a number was read: a missing key, an empty text and a refused
    // one all leave the default.
    std::optional<double> value;
    if (TakeOptional(key, low, high, value) && value) target = *value;
  }
  // Returns true when the target was set, be it to a number or, for an empty text, to none. A
  // missing key or a refused text returns false and leaves the target as it was.
  bool TakeOptional(const char* key, double low, double high, std::optional<double>& target) {
    if (!settings_.contains(key)) return false;
    const QString text = Written(settings_.value(key));
    if (text.isEmpty()) {
      target.reset();
      return true;
    }
    const std::optional<double> value = Number(text, low, high);
    if (!value) return Refuse(key, text);
    target = value;
    return true;
  }
  void TakeFlag(const char* key, bool& target) {
    if (!settings_.contains(key)) return;
    const QString text = Written(settings_.value(key)).toLower();
    if (text == "true" || text == "false") {
      target = text == "true";
    } else {
      Refuse(key, text);
    }
  }
  void TakeStandard(CorrectionStandard& target) {
    if (!settings_.contains(kStandard)) return;
    const QString text = Written(settings_.value(kStandard));
    if (const auto standard = StandardFromKey(text.toStdString())) {
      target = *standard;
    } else {
      Refuse(kStandard, text);
    }
  }

 private:
  // Cuts the group off the key, so "vehicle/crr" with "abc" is listed as "crr = abc". It returns
  // false so that TakeOptional can return its result directly.
  bool Refuse(const char* key, const QString& text) {
    read_.refused.push_back(std::string(key).substr(std::string("vehicle/").size()) + " = " +
                            text.toStdString());
    return false;
  }

  const QSettings& settings_;
  VehicleSettingsFile::Read& read_;
};

}  // namespace

VehicleSettingsFile::VehicleSettingsFile() : VehicleSettingsFile(SettingsFile()) {}

VehicleSettingsFile::VehicleSettingsFile(const QString& file) : file_(file) {}

VehicleSettingsFile::Read VehicleSettingsFile::Load() const {
  const QSettings settings(file_, QSettings::IniFormat);
  Read read;
  VehicleSettings& s = read.settings;
  Reader reader(settings, read);
  reader.TakeNumber(kMass, 100.0, 10000.0, s.massKg);
  reader.TakeNumber(kCda, 0.05, 5.0, s.cdaM2);
  reader.TakeNumber(kCrr, 0.0, 0.1, s.crr);
  reader.TakeOptional(kInertia, 0.0, 100.0, s.inertiaPct);
  if (settings.contains(kTyre)) {
    const std::string tyre = Written(settings.value(kTyre)).toStdString();
    // An empty size is a valid "none given"; any other must yield a radius.
    if (tyre.empty() || TyreRadiusM(tyre)) {
      s.tyre = tyre;
    } else {
      read.refused.push_back("tyre = " + tyre);
    }
  }
  reader.TakeFlag(kSupercharged, s.supercharged);
  reader.TakeStandard(s.standard);
  reader.TakeOptional(kKmhPer1000, 1.0, 100.0, s.kmhPer1000Rpm);
  return read;
}

void VehicleSettingsFile::Save(const VehicleSettings& s) {
  QSettings settings(file_, QSettings::IniFormat);
  settings.setValue(kMass, Text(s.massKg));
  settings.setValue(kCda, Text(s.cdaM2));
  settings.setValue(kCrr, Text(s.crr));
  settings.setValue(kInertia, s.inertiaPct ? Text(*s.inertiaPct) : QString());
  settings.setValue(kTyre, QString::fromStdString(s.tyre));
  settings.setValue(kSupercharged, s.supercharged ? "true" : "false");
  settings.setValue(kStandard,
                    QString::fromUtf8(StandardKey(s.standard).data(),
                                      static_cast<qsizetype>(StandardKey(s.standard).size())));
  settings.setValue(kKmhPer1000, s.kmhPer1000Rpm ? Text(*s.kmhPer1000Rpm) : QString());
  // Writes the file now instead of leaving it to the destructor.
  settings.sync();
}
