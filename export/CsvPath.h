#pragma once

#include <string>

// Where the CSV of every channel goes beside an export file: its path with
// the extension replaced by ".csv" (added when it has none); for an export
// file that is itself a ".csv", its name with "-canaux.csv" in place of the
// extension, so the export is never written over.
std::string CsvPath(const std::string& exportPath);

// Whether a file at path is there and is not a CSV this program writes
// (one beginning with its header line): replacing it takes the user's word.
bool CsvReplaceNeedsAsking(const std::string& path);
