#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the port list shows: the machine's serial ports, then the network
// interface entry and the two simulators.
class PortList {
 public:
  // The counterpart of the first COM port on this platform.
  static constexpr const char* kDefaultPort = "ttyS0";
  // An ELM327 Wi-Fi adapter at its usual address; other addresses are typed.
  static constexpr const char* kWifiEntry = "ELM327 Wi-Fi (192.168.0.10:35000)";
  static constexpr const char* kElm323Simulator = "Simulateur ELM323";
  static constexpr const char* kElm327Simulator = "Simulateur ELM327";

  // The machine's ports, then kWifiEntry, kElm323Simulator, kElm327Simulator.
  static std::vector<std::string> Entries(const std::filesystem::path& deviceDir = "/dev");
  // Qt's serial ports (ttyS0, ttyUSB0, ...) found in that folder, and the
  // adapters' ports it does not list, sorted without regard to case.
  static std::vector<std::string> MachinePorts(const std::filesystem::path& deviceDir = "/dev");
  // The Bluetooth, USB-serial and USB modem ports (rfcommN, ttyUSBN, ttyACMN)
  // in that folder, sorted.
  static std::vector<std::string> AdapterPorts(const std::filesystem::path& deviceDir);
  // The port offered on a first start: the list's first USB-serial adapter,
  // else its first USB modem, else its first Bluetooth port, else kDefaultPort.
  static std::string FirstStartPort(const std::vector<std::string>& entries);
  // Sorted without regard to case, numbers by their value: rfcomm2 before rfcomm10.
  static void SortWithoutCase(std::vector<std::string>& names);
  static bool NaturalLess(std::string_view a, std::string_view b);
};
