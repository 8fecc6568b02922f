#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/RepeatShape.h"

// How a prompt was read: when, if the port took the time as the bytes came
// in (on the session's steady clock), and the request the port wrote at once
// on it (the poll's reflex), if any.
struct PromptRead {
  std::optional<std::int64_t> steadyUs;
  std::string requestSent;
};

// What the serial session handles, delivered per wake-up of the port in this
// order: line error, characters received, prompt character received.
class SerialPortEvents {
 public:
  virtual ~SerialPortEvents() = default;
  virtual void Opened() = 0;
  virtual void Closed() = 0;
  // The bytes read in this wake-up (all that were waiting).
  virtual void BytesReceived(std::string_view bytes) = 0;
  // A ">" was among the bytes just read.
  virtual void PromptReceived(const PromptRead& read) = 0;
  virtual void LineError() = 0;
  // The device went away (cable pulled, adapter unplugged, connection
  // dropped); the session stays connected until the user disconnects.
  virtual void Lost(std::string_view reason) = 0;
};

// A failed open or write, with the platform's message.
class PortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the line is set up: 8N1, no handshake, DTR and RTS inactive, at this
// speed. A network port has no speed and ignores it.
struct PortSettings {
  int baudRate = 9600;
};

// The port to the interface: a serial line, or a network connection that behaves as one.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual void SetEvents(SerialPortEvents* events) = 0;
  // Opens the port; the after-open step runs before it returns. Throws PortError.
  virtual void Open(const std::string& portName, const PortSettings& settings) = 0;
  void Open(const std::string& portName) { Open(portName, PortSettings{}); }
  // Changes the speed of the open line once what was written has left;
  // unread input is discarded.
  virtual void SetBaudRate(int baudRate) = 0;
  // Closes the port if open; the after-close step runs before it returns.
  // Unread input is discarded and no event comes afterwards.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // False for a network connection, whose speed is the adapter's business.
  virtual bool HasLineSpeed() const { return true; }
  // Whether the line can be set to that speed.
  virtual bool TakesBaudRate(int /*baudRate*/) const { return true; }
  // Returns once all bytes are written. Throws PortError.
  virtual void WriteStr(std::string_view text) = 0;
  // The poll's reflex (link/PollReflex.h), for a port that reads on a thread
  // of its own; the others have none.
  virtual void ArmRepeat(const RepeatShape& /*shape*/) {}
  virtual void DisarmRepeat() {}
  // Delivers now what the reading thread has taken from the line and not
  // yet handed to the window's; ports without one have nothing waiting.
  virtual void DeliverWaiting() {}
};
