#pragma once

#include <QSettings>
#include <QString>
#include <optional>
#include <string>
#include <vector>

// What the window keeps between starts: the export file, whether the export
// is interpolated, the last port, and whether engine speed is read alone;
// and what the user sets there by hand: "raise_speed=false" under [link]
// keeps the line at the speed the interface was found at. In
// the desktop's configuration folder: OBD2Vantrel/obd2vantrel.conf under
// $XDG_CONFIG_HOME (~/.config).
class RememberedChoices {
 public:
  RememberedChoices();
  // The choices kept in that file (tests).
  explicit RememberedChoices(const QString& file);

  std::optional<std::string> ExportPath() const;
  std::optional<bool> Interpolated() const;
  std::optional<std::string> Port() const;
  std::optional<bool> EngineSpeedOnly() const;
  std::optional<bool> RaiseSpeed() const;
  void SetExportPath(const std::string& path);
  void SetInterpolated(bool interpolated);
  void SetPort(const std::string& port);
  void SetEngineSpeedOnly(bool alone);

  // The port to select at start-up among the list's entries: the remembered
  // one while it is listed, or a typed network address; a remembered port
  // no longer present gives way to the list's first entry; none remembered,
  // the usual one.
  static std::string PortToSelect(const std::optional<std::string>& remembered,
                                  const std::vector<std::string>& entries,
                                  const std::string& usual);

 private:
  std::optional<std::string> Text(const char* key) const;
  std::optional<bool> Flag(const char* key) const;

  QSettings settings_;
};
