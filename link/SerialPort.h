#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// What the serial session handles, delivered per wake-up of the port in this
// order: line error, characters received, prompt character received.
class SerialPortEvents {
 public:
  virtual ~SerialPortEvents() = default;
  virtual void ComPort1AfterOpen() = 0;
  virtual void ComPort1AfterClose() = 0;
  // The bytes read in this wake-up (all that were waiting).
  virtual void ComPort1RxChar(std::string_view bytes) = 0;
  // A ">" was among the bytes just read.
  virtual void ComPort1RxFlag() = 0;
  virtual void ComPort1Error() = 0;
  // The device went away (cable pulled, adapter unplugged); the session stays
  // connected until the user disconnects.
  virtual void ComPort1Lost(std::string_view reason) = 0;
};

// A failed open or write, with the platform's message.
class PortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The serial port ComPort1: 9600 baud 8N1, no handshake, DTR and RTS inactive.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual void SetEvents(SerialPortEvents* events) = 0;
  // Opens the port; the after-open step runs before it returns. Throws PortError.
  virtual void Open(const std::string& portName) = 0;
  // Closes the port if open; the after-close step runs before it returns.
  // Unread input is discarded and no event comes afterwards.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Returns once all bytes are written. Throws PortError.
  virtual void WriteStr(std::string_view text) = 0;
};
