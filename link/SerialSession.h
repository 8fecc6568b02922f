#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/LinkCounters.h"
#include "common/SessionLog.h"
#include "common/WindowControls.h"
#include "link/CommandSender.h"
#include "link/SerialPort.h"

// The serial session with the interface: connect, disconnect, the manual
// command, and the framing of received bytes into answers on the prompt ">".
class SerialSession : public SerialPortEvents, public CommandSender {
 public:
  using AnswerHandler = std::function<void(std::string_view answer)>;

  SerialSession(SerialPort& port, SessionLog& log, WindowControls& controls, const Clock& clock,
                int& linkState, LinkCounters& counters);
  ~SerialSession() override;

  void SetAnswerHandler(AnswerHandler handler) { handleAnswer_ = std::move(handler); }
  // The port chosen in the port list; the next connect opens it.
  void SetPortName(std::string name) { portName_ = std::move(name); }
  const std::string& PortName() const { return portName_; }

  void btConnClick();
  void btDiscoClick();
  void btMCmdClick(std::string_view command);
  void FormCloseQuery();

  void Send(std::string_view text) override;

  void ComPort1AfterOpen() override;
  void ComPort1AfterClose() override;
  void ComPort1RxChar(std::string_view bytes) override;
  void ComPort1RxFlag() override;
  void ComPort1Error() override;
  void ComPort1Lost(std::string_view reason) override;

  const std::string& rxBuffer() const { return rxBuffer_; }

 private:
  SerialPort& port_;
  SessionLog& log_;
  WindowControls& controls_;
  const Clock& clock_;
  int& linkState_;
  LinkCounters& counters_;
  AnswerHandler handleAnswer_;
  std::string portName_;
  std::string rxBuffer_;
};
