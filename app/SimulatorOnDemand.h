#pragma once

#include <functional>
#include <memory>

#include "platform/DeliveringSerialPort.h"
#include "platform/SimulatedSerialPort.h"

// A simulated interface in the port list, built the first time it is opened
// and kept from then on (the interface stays powered between a close and the
// next open): a window whose user never picks it builds none.
class SimulatorOnDemand : public SerialPort {
 public:
  using Build = std::function<std::unique_ptr<SimulatedSerialPort>()>;

  explicit SimulatorOnDemand(Build build) : build_(std::move(build)) {}

  void SetEvents(SerialPortEvents* events) override;
  void SetLamps(DeliveringSerialPort::Lamp receive, DeliveringSerialPort::Lamp transmit);
  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int baudRate) override { Port().SetBaudRate(baudRate); }
  void Close() override;
  bool IsOpen() const override { return port_ != nullptr && port_->IsOpen(); }
  bool HasLineSpeed() const override { return Port().HasLineSpeed(); }
  bool TakesBaudRate(int baudRate) const override { return Port().TakesBaudRate(baudRate); }
  void WriteStr(std::string_view text) override { Port().WriteStr(text); }
  void ArmRepeat(const RepeatShape& shape) override { Port().ArmRepeat(shape); }
  void DisarmRepeat() override { Port().DisarmRepeat(); }
  void DeliverWaiting() override { Port().DeliverWaiting(); }

 private:
  SimulatedSerialPort& Port() const;

  Build build_;
  SerialPortEvents* events_ = nullptr;
  DeliveringSerialPort::Lamp receiveLamp_;
  DeliveringSerialPort::Lamp transmitLamp_;
  mutable std::unique_ptr<SimulatedSerialPort> port_;
};
