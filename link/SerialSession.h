#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"
#include "link/AnswerBuffer.h"
#include "link/SerialPort.h"
#include "link/SessionListener.h"

// The serial session with the interface: opening and closing the port, the
// bytes sent and their count, the line's speed, and the framing of received
// bytes into answers on the prompt ">", which go to the listener.
class SerialSession : public SerialPortEvents, public SerialLine {
 public:
  SerialSession(SerialPort& port, SessionLog& log, const Clock& clock, LinkCounters& counters);
  ~SerialSession() override;

  void SetListener(SessionListener* listener) { listener_ = listener; }
  // Whether what one answer may hold is bounded now; unbounded without it.
  void SetAnswersBounded(std::function<bool()> bounded) { answersBounded_ = std::move(bounded); }
  // The port chosen in the port list; the next connect opens it.
  void SetPortName(std::string name) { portName_ = std::move(name); }
  const std::string& PortName() const { return portName_; }
  bool IsOpen() const { return port_.IsOpen(); }

  void Connect(const PortSettings& settings);
  void Connect() { Connect(PortSettings{}); }
  void Disconnect() { port_.Close(); }

  void Send(std::string_view text) override;
  void SetLineSpeed(int baudRate) override;
  bool HasLineSpeed() const override { return port_.HasLineSpeed(); }
  int LineSpeed() const override { return lineSpeed_; }
  // The interface may raise the line's speed: wanted (the settings file) on
  // a serial device that is not a Bluetooth module (rfcommN).
  void SetSpeedRaiseWanted(bool wanted) { speedRaiseWanted_ = wanted; }
  bool MayRaiseSpeed() const override;
  bool TakesLineSpeed(int baudRate) const override { return port_.TakesBaudRate(baudRate); }
  void ArmRepeat(const RepeatShape& shape) override { port_.ArmRepeat(shape); }
  void DisarmRepeat() override { port_.DisarmRepeat(); }
  // What the line has read by now reaches the listener first.
  void DeliverWaiting() { port_.DeliverWaiting(); }

  void Opened() override;
  void Closed() override;
  void BytesReceived(std::string_view bytes) override;
  void PromptReceived(const PromptRead& read) override;
  void LineError() override;
  void Lost(std::string_view reason) override;

  const std::string& rxBuffer() const { return rxBuffer_.Text(); }
  // What was received since the last prompt, handed over and dropped.
  std::string TakeUnfinishedAnswer() { return rxBuffer_.Take(); }

 private:
  SerialPort& port_;
  SessionLog& log_;
  const Clock& clock_;
  LinkCounters& counters_;
  SessionListener* listener_ = nullptr;
  std::function<bool()> answersBounded_;
  std::string portName_;
  AnswerBuffer rxBuffer_;
  int lineSpeed_ = 0;
  bool speedRaiseWanted_ = false;
};
