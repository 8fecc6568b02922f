#include "platform/PortList.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>

void PortList::SortWithoutCase(std::vector<std::string>& names) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
}

std::vector<std::string> PortList::SerialPorts() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.portName().toStdString());
  }
  SortWithoutCase(names);
  return names;
}
