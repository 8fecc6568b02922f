#pragma once

#include <memory>

#include "link/SerialPort.h"

// ComPort1 as the window sees it: the machine's serial port, or the
// simulated interface when its entry is chosen in the port list.
class ComPortSwitch : public SerialPort {
 public:
  ComPortSwitch(SerialPort& machinePort, SerialPort& simulatedPort, std::string simulatedName);

  void SetEvents(SerialPortEvents* events) override;
  void Open(const std::string& portName) override;
  void Close() override;
  bool IsOpen() const override;
  void WriteStr(std::string_view text) override;

 private:
  SerialPort& machinePort_;
  SerialPort& simulatedPort_;
  std::string simulatedName_;
  SerialPort* current_;
};
