#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

#include "EventLoop.h"
#include "RecordingEvents.h"
#include "platform/TcpPort.h"

namespace {

// A network interface on 127.0.0.1: the port connects to it, the test plays the adapter.
class TcpPortTest : public testing::Test {
 protected:
  TcpPortTest() {
    port.SetEvents(&events);
    server.listen(QHostAddress::LocalHost, 0);
  }

  std::string Address() const { return "127.0.0.1:" + std::to_string(server.serverPort()); }
  // Opens the port and takes the adapter's end of the connection.
  void Connect(const std::string& portName) {
    port.Open(portName);
    ASSERT_TRUE(RunUntil([&] { return server.hasPendingConnections(); }));
    peer.reset(server.nextPendingConnection());
  }
  std::string PeerReads(std::size_t count) {
    RunUntil([&] { return peer->bytesAvailable() >= static_cast<qint64>(count); });
    return peer->readAll().toStdString();
  }
  void PeerWrites(const char* text) {
    peer->write(text);
    peer->flush();
  }
  long LostCount() const { return std::count(events.events.begin(), events.events.end(), "lost"); }

  QTcpServer server;
  std::unique_ptr<QTcpSocket> peer;
  TcpPort port;
  RecordingEvents events;
};

TEST_F(TcpPortTest, BytesGoBothWaysAndAnswersEndAtThePrompt) {
  Connect("ELM327 Wi-Fi (" + Address() + ")");
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(events.events, std::vector<std::string>{"open"});
  port.WriteStr("atz\r");
  EXPECT_EQ(PeerReads(4), "atz\r");
  PeerWrites("ELM327 v2.1\r");
  ASSERT_TRUE(RunUntil([&] { return events.received == "ELM327 v2.1\r"; }));
  EXPECT_TRUE(events.answers.empty());
  PeerWrites("\r>");
  ASSERT_TRUE(RunUntil([&] { return events.answers.size() == 1; }));
  EXPECT_EQ(events.answers[0], "ELM327 v2.1\r\r>");
  EXPECT_EQ(events.events.back(), "flag:ELM327 v2.1\r\r>");
  port.SetBaudRate(115200);  // no serial line: nothing changes
  port.WriteStr("010c\r");
  EXPECT_EQ(PeerReads(5), "010c\r");
}

TEST_F(TcpPortTest, OpenFailureHasTheSerialPortsShape) {
  const std::string refused = Address();
  server.close();  // nothing listens there now: the connection is refused
  const struct {
    std::string portName;
    std::string message;
  } cases[] = {
      {refused, "Unable to open com port " + refused + " : Connection refused (error code: 111)"},
      {"127.0.0.1:x",
       "Unable to open com port 127.0.0.1:x : adresse réseau invalide, attendu hôte:port ou "
       "[adresse IPv6]:port (error code: 22)"},
      {"127.0.0.1:35000 # Wi-Fi",
       "Unable to open com port 127.0.0.1:35000 # Wi-Fi : adresse réseau invalide, attendu "
       "hôte:port ou [adresse IPv6]:port (error code: 22)"},
  };
  for (const auto& c : cases) {
    try {
      port.Open(c.portName);
      ADD_FAILURE() << c.portName << " opened";
    } catch (const PortError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_FALSE(port.IsOpen());
  }
  EXPECT_TRUE(events.events.empty());
  EXPECT_THROW(port.WriteStr("atz\r"), PortError);
}

TEST_F(TcpPortTest, DroppedConnectionIsReportedOnceAfterItsLastBytes) {
  Connect(Address());
  PeerWrites("41 0C 1A F8\r\r>");
  peer->disconnectFromHost();
  ASSERT_TRUE(RunUntil([&] { return LostCount() > 0; }));
  RunFor(100);
  EXPECT_EQ(events.answers, std::vector<std::string>{"41 0C 1A F8\r\r>"});
  EXPECT_EQ(events.events.back(), "lost");  // nothing after it: no wake-up loop
  EXPECT_EQ(LostCount(), 1);
  EXPECT_EQ(events.lostReasons[0], "The remote host closed the connection");
  EXPECT_TRUE(port.IsOpen());  // until the user disconnects
  EXPECT_THROW(port.WriteStr("010c\r"), PortError);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(events.events.back(), "close");
  Connect(Address());  // and it connects again
  EXPECT_TRUE(port.IsOpen());
}

TEST_F(TcpPortTest, CloseEndsTheConnectionWithoutALoss) {
  Connect(Address());
  PeerWrites("OK\r\r>");
  port.Close();
  ASSERT_TRUE(RunUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
  RunFor(50);
  EXPECT_EQ(events.events, (std::vector<std::string>{"open", "close"}));
}

}  // namespace
