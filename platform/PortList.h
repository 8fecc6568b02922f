#pragma once

#include <string>
#include <vector>

// The serial ports of the machine as the port list shows them.
class PortList {
 public:
  // The counterpart of the first COM port on this platform.
  static constexpr const char* kDefaultPort = "ttyS0";

  // Port names (ttyS0, ttyUSB0, ...), sorted without regard to case.
  static std::vector<std::string> SerialPorts();
  static void SortWithoutCase(std::vector<std::string>& names);
};
