#include "platform/ComPortSwitch.h"

#include "platform/NetworkAddress.h"
#include "platform/PortList.h"

ComPortSwitch::ComPortSwitch(Ports ports) : ports_(ports), current_(&ports.serial) {}

ComPortSwitch::Route ComPortSwitch::RouteOf(const std::string& portName) {
  if (portName == PortList::kElm323Simulator) return Route::kElm323Simulator;
  if (portName == PortList::kElm327Simulator) return Route::kElm327Simulator;
  // A mistyped address goes to the network port too, which says what is wrong with it.
  if (NetworkAddress::IsMeantAsAddress(portName)) return Route::kNetwork;
  return Route::kSerial;
}

SerialPort& ComPortSwitch::PortFor(Route route) const {
  switch (route) {
    case Route::kNetwork: return ports_.network;
    case Route::kElm323Simulator: return ports_.elm323Simulator;
    case Route::kElm327Simulator: return ports_.elm327Simulator;
    case Route::kSerial: break;
  }
  return ports_.serial;
}

void ComPortSwitch::SetEvents(SerialPortEvents* events) {
  for (SerialPort* port :
       {&ports_.serial, &ports_.network, &ports_.elm323Simulator, &ports_.elm327Simulator}) {
    port->SetEvents(events);
  }
}

void ComPortSwitch::Open(const std::string& portName, const PortSettings& settings) {
  if (current_->IsOpen()) return;
  current_ = &PortFor(RouteOf(portName));
  current_->Open(portName, settings);
}

void ComPortSwitch::SetBaudRate(int baudRate) {
  current_->SetBaudRate(baudRate);
}

void ComPortSwitch::Close() {
  current_->Close();
}

bool ComPortSwitch::IsOpen() const {
  return current_->IsOpen();
}

void ComPortSwitch::WriteStr(std::string_view text) {
  current_->WriteStr(text);
}
