#include "platform/ComPortSwitch.h"

ComPortSwitch::ComPortSwitch(SerialPort& machinePort, SerialPort& simulatedPort,
                             std::string simulatedName)
    : machinePort_(machinePort),
      simulatedPort_(simulatedPort),
      simulatedName_(std::move(simulatedName)),
      current_(&machinePort) {}

void ComPortSwitch::SetEvents(SerialPortEvents* events) {
  machinePort_.SetEvents(events);
  simulatedPort_.SetEvents(events);
}

void ComPortSwitch::Open(const std::string& portName) {
  if (current_->IsOpen()) return;
  current_ = portName == simulatedName_ ? &simulatedPort_ : &machinePort_;
  current_->Open(portName);
}

void ComPortSwitch::Close() { current_->Close(); }

bool ComPortSwitch::IsOpen() const { return current_->IsOpen(); }

void ComPortSwitch::WriteStr(std::string_view text) { current_->WriteStr(text); }
