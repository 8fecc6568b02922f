#pragma once

#include <string>

#include "analysis/WheelPower.h"

// The power curve as CSV, as the channels' CSV is written (commas, decimal
// points, CR LF): one line a point of the interval,
//   rpm,wheel_kw,wheel_ch,torque_nm,corrected_kw,corrected_ch,corrected_torque_nm
// the corrected columns equal to the measured ones where no correction applies.
std::string PowerCurveCsv(const WheelPowerCurve& curve);

// Beside the export file, its name followed by "-puissance" and that
// extension (".csv", ".png"): never the export file itself, whose name
// lacks that ending. Empty when there is no export file.
std::string PowerFilePath(const std::string& exportPath, const std::string& extension);

// Writes the text into a file beside the path first, then puts it in place:
// what the path held stays whole if the writing fails. The reason when it does.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error);
// Puts a file written whole beside the path in its place (removed if that fails).
bool PutInPlace(const std::string& partial, const std::string& path, std::string& error);
