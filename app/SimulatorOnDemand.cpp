/*
 * Puts off building a simulated port until a call needs it, then forwards to that one for good.
 * The event sink and lamps set beforehand are kept and handed over when it is built.
 */
#include "app/SimulatorOnDemand.h"

void SimulatorOnDemand::SetEvents(SerialPortEvents* events) {
  events_ = events;
  if (port_ != nullptr) port_->SetEvents(events);
}

void SimulatorOnDemand::SetLamps(DeliveringSerialPort::Lamp receive,
                                 DeliveringSerialPort::Lamp transmit) {
  receiveLamp_ = std::move(receive);
  transmitLamp_ = std::move(transmit);
  if (port_ != nullptr) port_->SetLamps(receiveLamp_, transmitLamp_);
}

void SimulatorOnDemand::Open(const std::string& portName, const PortSettings& settings) {
  Port().Open(portName, settings);
}

// Never opened, it has nothing to close.
void SimulatorOnDemand::Close() {
  if (port_ != nullptr) port_->Close();
}

SimulatedSerialPort& SimulatorOnDemand::Port() const {
  // Close leaves the port built, so a reopen finds the same one.
  if (port_ == nullptr) {
    port_ = build_();
    port_->SetEvents(events_);
    port_->SetLamps(receiveLamp_, transmitLamp_);
  }
  return *port_;
}
