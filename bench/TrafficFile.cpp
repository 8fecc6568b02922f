#include "bench/TrafficFile.h"

#include <fstream>

std::vector<TrafficEvent> TrafficFile::Read(const std::string& path) {
  std::vector<TrafficEvent> events;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t first = line.find(';');
    const std::size_t second = line.find(';', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    TrafficEvent e;
    e.us = std::stoll(line.substr(0, first));
    e.in = line.compare(first + 1, second - first - 1, "in") == 0;
    e.bytes = line.substr(second + 1);
    events.push_back(e);
  }
  return events;
}
