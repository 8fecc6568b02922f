#pragma once

#include <string>

#include "link/SerialPort.h"

// ComPort1 as the window sees it: Open picks the port by the name chosen in
// the port list: a simulator entry, a network address ("host:port" or the
// Wi-Fi entry, or what is meant as one), else the machine's serial port of
// that name.
class ComPortSwitch : public SerialPort {
 public:
  enum class Route { kSerial, kNetwork, kElm323Simulator, kElm327Simulator };

  struct Ports {
    SerialPort& serial;
    SerialPort& network;
    SerialPort& elm323Simulator;
    SerialPort& elm327Simulator;
  };

  explicit ComPortSwitch(Ports ports);

  static Route RouteOf(const std::string& portName);

  void SetEvents(SerialPortEvents* events) override;
  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int baudRate) override;
  void Close() override;
  bool IsOpen() const override;
  bool HasLineSpeed() const override { return current_->HasLineSpeed(); }
  bool TakesBaudRate(int baudRate) const override { return current_->TakesBaudRate(baudRate); }
  void WriteStr(std::string_view text) override;
  void ArmRepeat(const RepeatShape& shape) override { current_->ArmRepeat(shape); }
  void DisarmRepeat() override { current_->DisarmRepeat(); }
  void DeliverWaiting() override { current_->DeliverWaiting(); }

 private:
  SerialPort& PortFor(Route route) const;

  Ports ports_;
  SerialPort* current_;
};
