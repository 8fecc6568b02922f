#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LowLatency.h"

// A serial device opened on its descriptor: raw bytes, 8N1 at the speed
// asked, no handshake, DTR and RTS held inactive, no call ever blocking,
// the driver asked for its low latency where it has one.
// Errors are the system's error numbers; SystemError words one.
class SerialDevice {
 public:
  explicit SerialDevice(LowLatency lowLatency = LowLatency())
      : lowLatency_(std::move(lowLatency)) {}
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;
  ~SerialDevice() { Close(); }

  // The system's error when the device does not open; empty when open.
  std::string Open(const std::string& path, int baudRate);
  // A new speed once what was written has left; unread input is dropped.
  std::string SetBaudRate(int baudRate);
  // Unread input is dropped and the device's settings put back.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // What one read takes (empty: nothing yet), and the error that ended the
  // device (a hang-up reads as an input/output error).
  struct Input {
    std::string bytes;
    std::optional<int> error;
  };
  Input ReadWaiting();
  // How many bytes the line took at once (a full buffer takes fewer), or
  // the error when it refused them.
  struct Output {
    std::size_t taken = 0;
    std::optional<int> error;
  };
  Output Write(std::string_view text);
  // Framing, overrun, parity and break counts grew since the last call.
  bool LineErrorsGrew();

  // "message (error code: N)"
  static std::string SystemError(int code);

 private:
  std::int64_t LineErrorCount();

  LowLatency lowLatency_;
  int fd_ = -1;
  termios saved_{};  // the device's settings before it was opened
  std::int64_t lineErrors_ = 0;
  bool hasLineCounters_ = true;  // false once the device said it keeps none
};
