#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "link/PollReflex.h"
#include "platform/ComPortReader.h"
#include "platform/DeliveringSerialPort.h"
#include "platform/DeviceFolder.h"

// The serial port: 8N1 at the speed asked, no handshake, DTR and RTS held
// inactive. The line is read on a thread of its own (ComPortReader), so a
// prompt's time is taken as it is read and the poll's reflex answers it even
// while the window's thread is busy; the reads are delivered on the window's
// thread, in order: the reader queues them under a lock and wakes the
// window's thread through an eventfd, so that the hand-off is ordered by
// that lock alone and Qt makes nothing on the reader's thread.
class ComPort : public QObject, public DeliveringSerialPort {
  Q_OBJECT

 public:
  // clock: the session's steady clock, for the prompts' times (none: taken at delivery);
  // devices: where a port's bare name is a device.
  explicit ComPort(const Clock* clock = nullptr, DeviceFolder devices = DeviceFolder());
  ~ComPort() override;

  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int baudRate) override;
  bool TakesBaudRate(int baudRate) const override;
  void Close() override;
  bool IsOpen() const override { return open_ || lost_; }
  void WriteStr(std::string_view text) override;
  void ArmRepeat(const RepeatShape& shape) override;
  void DisarmRepeat() override { reflex_.Disarm(); }
  void DeliverWaiting() override;

 protected:
  bool HasInput() override { return open_ && !reads_.empty(); }
  Received Read() override;
  bool LineErrorsGrew() override;
  void DeliveryEnded() override { Lose(); }

 private:
  void TakeHandedOn();
  bool RunNextHandedOn();
  void HandOn(std::function<void()> event);
  void Arrived(const ComPortReader::Read& read);
  void DeviceLost(const std::string& reason, int line);
  void Lose();

  DeviceFolder devices_;
  PollReflex reflex_;
  // The reader thread's events, in order, for the window's thread, and the
  // eventfd that counts them and wakes it; the reader stops before they go.
  std::mutex handedOnMutex_;
  std::deque<std::function<void()>> handedOn_;
  int wake_;
  QSocketNotifier woken_;
  std::unique_ptr<ComPortReader> reader_;
  std::deque<ComPortReader::Read> reads_;
  int line_ = 0;  // counts opens and speed changes: older reads are dropped
  bool open_ = false;
  bool lost_ = false;                      // the device went away; open until the user closes
  std::optional<std::string> lossReason_;  // said once the reads before it are handed on
};
