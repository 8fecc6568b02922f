#pragma once

#include <functional>

#include "app/SimulatorOnDemand.h"
#include "link/SerialPort.h"
#include "platform/ComPort.h"
#include "platform/ComPortSwitch.h"
#include "platform/DeviceFolder.h"
#include "platform/SystemClock.h"
#include "platform/TcpPort.h"

// The ports the window offers behind its one port (ComPort1): the machine's
// serial ports, a network adapter, and the two simulated interfaces, each
// built only when picked.
class WindowPorts {
 public:
  using Lamp = std::function<void(bool on)>;

  explicit WindowPorts(const SystemClock& clock);

  SerialPort& Chosen() { return ComPort1; }
  const DeviceFolder& Devices() const { return devices_; }
  // The receive and transmit lamps, tied to every port.
  void SetLamps(const Lamp& receive, const Lamp& transmit);

 private:
  const DeviceFolder devices_ = DeviceFolder::FromEnvironment();
  ComPort machinePort_;
  TcpPort networkPort_;
  SimulatorOnDemand elm323Simulator_;
  SimulatorOnDemand elm327Simulator_;
  ComPortSwitch ComPort1;
};
