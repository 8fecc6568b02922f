#pragma once

#include <QObject>
#include <QTcpSocket>
#include <string>

#include "platform/DeliveringSerialPort.h"

// An interface on the network (an ELM327 Wi-Fi adapter) as ComPort1: a TCP
// connection to "host:port" with the serial port's delivery model. It has no
// line speed and no line errors. A dropped connection is reported once; the
// port stays open until the user closes it.
class TcpPort : public QObject, public DeliveringSerialPort {
  Q_OBJECT

 public:
  // How long Open waits for the connection.
  static constexpr int kConnectTimeoutMs = 3000;

  explicit TcpPort(QObject* parent = nullptr);
  ~TcpPort() override;

  using SerialPort::Open;
  // portName: "host:port", or a port list entry ending with it in brackets.
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int) override {}
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool HasLineSpeed() const override { return false; }
  void WriteStr(std::string_view text) override;

 protected:
  bool HasInput() override { return open_ && socket_.bytesAvailable() > 0; }
  Received Read() override;
  bool LineErrorsGrew() override { return false; }

 private:
  void ConnectionLost();
  std::string SocketError() const;

  QTcpSocket socket_;
  bool open_ = false;
  bool lost_ = false;  // the peer went away; open until the user closes
};
