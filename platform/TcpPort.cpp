#include "platform/TcpPort.h"

#include <cerrno>
#include <optional>

#include "platform/EventGuard.h"
#include "platform/NetworkAddress.h"

namespace {

// The system's code for what went wrong, as a serial port's message gives it.
int ErrorCode(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError: return ECONNRESET;
    case QAbstractSocket::HostNotFoundError: return EHOSTUNREACH;
    case QAbstractSocket::SocketTimeoutError: return ETIMEDOUT;
    case QAbstractSocket::NetworkError: return ENETUNREACH;
    default: return EIO;
  }
}

}  // namespace

TcpPort::TcpPort(QObject* parent) : QObject(parent) {
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { WakeUp(); });
  connect(&socket_, &QTcpSocket::bytesWritten, this, [this] {
    if (socket_.bytesToWrite() == 0) TransmitLamp(false);
  });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] { ConnectionLost(); });
}

TcpPort::~TcpPort() {
  socket_.disconnect(this);
  socket_.abort();
}

void TcpPort::Open(const std::string& portName, const PortSettings&) {
  if (open_) return;
  const std::optional<NetworkAddress> address = NetworkAddress::Parse(portName);
  if (!address) {
    throw PortError("Unable to open com port " + portName +
                    " : adresse réseau invalide, attendu hôte:port ou [adresse IPv6]:port "
                    "(error code: " +
                    std::to_string(EINVAL) + ")");
  }
  socket_.connectToHost(QString::fromStdString(address->host), static_cast<quint16>(address->port));
  if (!socket_.waitForConnected(kConnectTimeoutMs)) {
    const std::string reason = SocketError();
    socket_.abort();
    throw PortError("Unable to open com port " + portName + " : " + reason);
  }
  // Each command is a few bytes and waits for its answer: send them at once.
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  open_ = true;
  if (Events() != nullptr) Events()->Opened();
}

// The peer closed or the network dropped: deliver what came before, then say so once.
void TcpPort::ConnectionLost() {
  if (!open_ || lost_) return;
  WakeUp();
  if (!open_) return;  // a handler closed the port
  lost_ = true;
  const std::string reason = socket_.errorString().toStdString();
  TransmitLamp(false);
  if (Events() != nullptr) EventGuard::Run([&] { Events()->Lost(reason); });
}

void TcpPort::Close() {
  if (!open_) return;
  open_ = false;
  lost_ = false;
  socket_.abort();  // unread input is discarded
  TransmitLamp(false);
  if (Events() != nullptr) Events()->Closed();
}

void TcpPort::WriteStr(std::string_view text) {
  if (!open_) throw PortError("WriteFile function failed : port not open (error code: 9)");
  if (lost_) throw PortError("WriteFile function failed : " + SocketError());
  TransmitLamp(true);
  const qint64 written = socket_.write(text.data(), static_cast<qint64>(text.size()));
  if (written != static_cast<qint64>(text.size())) {
    throw PortError("WriteFile function failed : " + SocketError());
  }
  socket_.flush();
}

DeliveringSerialPort::Received TcpPort::Read() {
  const QByteArray bytes = socket_.readAll();
  return {std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), {}};
}

std::string TcpPort::SocketError() const {
  return socket_.errorString().toStdString() +
         " (error code: " + std::to_string(ErrorCode(socket_.error())) + ")";
}
