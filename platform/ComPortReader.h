#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "link/PollReflex.h"
#include "link/SerialPort.h"

// The serial line on a thread of its own: it owns the QSerialPort, reads
// the bytes as they come, takes the time of each prompt as it reads it, and
// writes the poll's reflex request at once. What it read is handed on at
// each prompt, or kHoldMs after bytes that brought none, so the window's
// thread wakes once per answer, not per byte of a slow line. Every call but
// the constructor runs on that thread; the callbacks are made there.
class ComPortReader : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHoldMs = 20;

  // The reads handed on together, and the line they came from (reads of an
  // earlier line or speed are stale).
  struct Read {
    std::string bytes;
    bool lineError = false;
    PromptRead prompt;
    int line = 0;
  };
  struct Callbacks {
    std::function<void(const Read&)> read;
    std::function<void(const std::string& reason, int line)> lost;
    std::function<void()> written;  // every byte written has left
  };

  // clock: the session's steady clock, read from this thread (none: no stamps).
  ComPortReader(const Clock* clock, PollReflex& reflex, Callbacks callbacks);
  ~ComPortReader() override;

  // The platform's message when the line does not open; empty when open.
  std::string Open(const std::string& portName, const PortSettings& settings, int line);
  void SetBaudRate(int baudRate, int line);
  void Close();
  // The platform's message when the bytes could not be written; empty when written.
  std::string Write(std::string_view text);
  bool Writing() const { return port_.bytesToWrite() > 0; }

 private:
  void ReadWaiting();
  void HandOn();
  void Discard();
  bool WriteAtOnce(std::string_view text);
  bool LineErrorsGrew();
  std::int64_t LineErrorCount();
  void DeviceLost();

  const Clock* clock_;
  PollReflex& reflex_;
  Callbacks callbacks_;
  QSerialPort port_{this};
  QTimer hold_{this};
  Read held_;
  int line_ = 0;
  std::int64_t lineErrors_ = 0;
  bool hasLineCounters_ = true;  // false once the device said it keeps none
};
