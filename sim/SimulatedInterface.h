#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/GroundTruth.h"
#include "sim/wire/WireTransmitter.h"

// A simulated OBD interface and the car behind it, byte by byte, in the
// caller's time (microseconds from any origin, never going back). The caller
// sends bytes with Receive, asks NextEventUs when to come back, and collects
// with TakeOutput what has crossed the wire by then.
class SimulatedInterface {
 public:
  static constexpr std::int64_t kNever = WireTransmitter::kNever;

  virtual ~SimulatedInterface() = default;

  // Bytes the program starts sending at sentUs; each takes its wire time.
  virtual void Receive(std::string_view bytes, std::int64_t sentUs) = 0;
  // The bytes whose last bit has left the chip by nowUs.
  virtual std::string TakeOutput(std::int64_t nowUs) = 0;
  // Line errors among the bytes taken since the last call.
  virtual int TakeLineErrors() = 0;
  // When the model next has something to do or deliver, or kNever.
  virtual std::int64_t NextEventUs() const = 0;
  // True once a vanishing interface has gone silent.
  virtual bool Vanished(std::int64_t nowUs) const = 0;
  virtual const GroundTruth& Truth() const = 0;
  // The engine speed at that time, as the car really turns.
  virtual double TrueRpmAt(std::int64_t nowUs) const = 0;

  // The chip's serial speed, and the speed the host's side of the line is
  // set to: when they differ, bytes each way arrive as a UART would make
  // them out (garbled, with framing errors). A network link has no speed:
  // HostBaudRate 0 means "no serial line", nothing is garbled.
  virtual int BaudRate() const = 0;
  virtual void SetHostBaudRate(int baudRate) = 0;
};
