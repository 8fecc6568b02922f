#include "export/CsvPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "export/ChannelsCsv.h"

namespace {

bool IsCsvExtension(std::string extension) {
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".csv";
}

}  // namespace

std::string CsvPath(const std::string& exportPath) {
  std::filesystem::path path(exportPath);
  if (IsCsvExtension(path.extension().string())) {
    return path.replace_extension().string() + "-canaux.csv";
  }
  return path.replace_extension(".csv").string();
}

bool CsvReplaceNeedsAsking(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string first;
  return !std::getline(in, first) || !first.starts_with(kChannelsCsvHeaderStart);
}
