#include "platform/PortList.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

// A prefix followed by a device number.
bool IsNumbered(const std::string& name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Bluetooth, USB-serial and USB modem devices: the adapters' ports.
bool IsAdapterName(const std::string& name) {
  return IsNumbered(name, "rfcomm") || IsNumbered(name, "ttyUSB") || IsNumbered(name, "ttyACM");
}

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of digits at i, as a number's digits: leading zeros dropped.
std::string_view DigitRun(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view run = text.substr(start, i - start);
  const std::size_t first = run.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : run.substr(first);
}

}  // namespace

// Letters without regard to case, digit runs by their value: rfcomm2 < rfcomm10.
bool PortList::NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view x = DigitRun(a, i);
      const std::string_view y = DigitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      continue;
    }
    if (Lower(a[i]) != Lower(b[j])) return Lower(a[i]) < Lower(b[j]);
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

void PortList::SortWithoutCase(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), NaturalLess);
}

std::vector<std::string> PortList::AdapterPorts(const std::filesystem::path& deviceDir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(deviceDir, error)) {
    std::string name = entry.path().filename().string();
    if (IsAdapterName(name)) names.push_back(std::move(name));
  }
  SortWithoutCase(names);
  return names;
}

std::vector<std::string> PortList::MachinePorts(const std::filesystem::path& deviceDir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    std::string name = info.portName().toStdString();
    if (std::filesystem::exists(deviceDir / name, error)) names.push_back(std::move(name));
  }
  for (std::string& name : AdapterPorts(deviceDir)) {
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  }
  SortWithoutCase(names);
  return names;
}

std::string PortList::FirstStartPort(const std::vector<std::string>& entries) {
  for (const char* prefix : {"ttyUSB", "ttyACM", "rfcomm"}) {
    for (const std::string& entry : entries) {
      if (IsNumbered(entry, prefix)) return entry;
    }
  }
  return kDefaultPort;
}

std::vector<std::string> PortList::Entries(const std::filesystem::path& deviceDir) {
  std::vector<std::string> entries = MachinePorts(deviceDir);
  entries.insert(entries.end(), {kWifiEntry, kElm323Simulator, kElm327Simulator});
  return entries;
}
