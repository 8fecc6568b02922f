#include "platform/RememberedChoices.h"

#include <algorithm>

#include "platform/NetworkAddress.h"
#include "platform/SettingsFile.h"

namespace {

constexpr const char* kExportPath = "export/file";
constexpr const char* kInterpolated = "export/interpolated";
constexpr const char* kPort = "link/port";
constexpr const char* kEngineSpeedOnly = "link/engineSpeedOnly";
constexpr const char* kRaiseSpeed = "link/raise_speed";
}  // namespace

RememberedChoices::RememberedChoices() : RememberedChoices(SettingsFile()) {}

RememberedChoices::RememberedChoices(const QString& file) : settings_(file, QSettings::IniFormat) {}

std::optional<std::string> RememberedChoices::Text(const char* key) const {
  if (!settings_.contains(key)) return std::nullopt;
  return settings_.value(key).toString().toStdString();
}

// An emptied export field is not remembered: the usual file is offered.
std::optional<std::string> RememberedChoices::ExportPath() const {
  const std::optional<std::string> path = Text(kExportPath);
  return path && !path->empty() ? path : std::nullopt;
}

std::optional<bool> RememberedChoices::Flag(const char* key) const {
  if (!settings_.contains(key)) return std::nullopt;
  return settings_.value(key).toBool();
}

std::optional<bool> RememberedChoices::Interpolated() const {
  return Flag(kInterpolated);
}

std::optional<std::string> RememberedChoices::Port() const {
  return Text(kPort);
}

std::optional<bool> RememberedChoices::EngineSpeedOnly() const {
  return Flag(kEngineSpeedOnly);
}

std::optional<bool> RememberedChoices::RaiseSpeed() const {
  return Flag(kRaiseSpeed);
}

void RememberedChoices::SetExportPath(const std::string& path) {
  settings_.setValue(kExportPath, QString::fromStdString(path));
}

void RememberedChoices::SetInterpolated(bool interpolated) {
  settings_.setValue(kInterpolated, interpolated);
}

void RememberedChoices::SetPort(const std::string& port) {
  settings_.setValue(kPort, QString::fromStdString(port));
}

void RememberedChoices::SetEngineSpeedOnly(bool alone) {
  settings_.setValue(kEngineSpeedOnly, alone);
}

std::string RememberedChoices::PortToSelect(const std::optional<std::string>& remembered,
                                            const std::vector<std::string>& entries,
                                            const std::string& usual) {
  if (!remembered) return usual;
  const bool listed = std::find(entries.begin(), entries.end(), *remembered) != entries.end();
  if (listed || NetworkAddress::IsMeantAsAddress(*remembered)) return *remembered;
  return entries.empty() ? usual : entries.front();
}
