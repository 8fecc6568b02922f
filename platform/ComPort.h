#pragma once

#include <QObject>
#include <QSerialPort>
#include <cstdint>

#include "platform/DeliveringSerialPort.h"

// The serial port over QSerialPort: 8N1 at the speed asked, no handshake, DTR and RTS
// held inactive. Line errors are noticed from the kernel's counters.
class ComPort : public QObject, public DeliveringSerialPort {
  Q_OBJECT

 public:
  explicit ComPort(QObject* parent = nullptr);
  ~ComPort() override;

  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int baudRate) override;
  void Close() override;
  bool IsOpen() const override;
  void WriteStr(std::string_view text) override;

 protected:
  bool HasInput() override;
  std::string ReadAll() override;
  bool LineErrorsGrew() override;

 private:
  std::int64_t LineErrorCount();
  void DeviceLost();

  QSerialPort port_;
  std::int64_t lineErrors_ = 0;
  bool hasLineCounters_ = true;  // false once the device said it keeps none
  bool lost_ = false;            // the device went away; open until the user closes
};
