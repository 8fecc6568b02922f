/*
 * Turns a wheel power curve into CSV text, names the file it belongs in and writes files through a
 * temporary one. WriteWhole fills a ".part" file beside the destination, then PutInPlace renames
 * it over the destination, which is not touched before that step.
 */
#include "core/PowerCurveCsv.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/WheelPowerLines.h"

std::string PowerCurveCsv(const WheelPowerCurve& curve) {
  std::string text =
      "rpm,wheel_kw,wheel_ch,torque_nm,corrected_kw,corrected_ch,corrected_torque_nm\r\n";
  for (const PowerPoint& p : curve.points) {
    // The field order must match the header above. The ch columns convert the unrounded kW, not
    // the printed figure.
    text += Decimal(p.rpm, 0, '.') + "," + Decimal(p.wheelKw, 2, '.') + "," +
            Decimal(ChOf(p.wheelKw), 2, '.') + "," + Decimal(p.torqueNm, 1, '.') + "," +
            Decimal(p.correctedKw, 2, '.') + "," + Decimal(ChOf(p.correctedKw), 2, '.') + "," +
            Decimal(p.correctedTorqueNm, 1, '.') + "\r\n";
  }
  return text;
}

std::string PowerFilePath(const std::string& exportPath, const std::string& extension) {
  if (exportPath.empty()) return {};
  std::filesystem::path path(exportPath);
  // stem() drops just the last extension: "runs/essai.txt" with ".csv" gives
  // "runs/essai-puissance.csv".
  return (path.parent_path() / (path.stem().string() + "-puissance" + extension)).string();
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    out.close();
    if (!out) {
      error = "écriture impossible : " + partial;
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  return PutInPlace(partial, path, error);
}

bool PutInPlace(const std::string& partial, const std::string& path, std::string& error) {
  std::error_code code;
  std::filesystem::rename(partial, path, code);
  if (code) {
    error = "écriture impossible : " + path + " (" + code.message() + ")";
    // The message is built before this call, which overwrites code.
    std::filesystem::remove(partial, code);
    return false;
  }
  return true;
}
