#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "SimProcess.h"

namespace {

// A client on 127.0.0.1 without Nagle's delay, as the program connects.
class LoopbackClient {
 public:
  explicit LoopbackClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~LoopbackClient() { Close(); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool Connected() const { return connected_; }
  // Sends text; returns what comes back up to the prompt.
  std::string Exchange(const std::string& text) {
    if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
      return "send failed";
    }
    return ReadUntil(fd_, ">");
  }
  // True once the server has closed the connection, within the time given.
  bool ClosedByServer(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, timeoutMs) == 1 && ::recv(fd_, &byte, 1, 0) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "obd-sim-tcp-" + name;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TcpTool, PortZeroPicksAFreePortOnLoopback) {
  SimProcess sim(OBD_SIM_PATH, {"--family", "elm327", "--tcp", "127.0.0.1:0"});
  EXPECT_TRUE(std::regex_match(sim.DevicePath(), std::regex("127\\.0\\.0\\.1:[0-9]+")))
      << sim.DevicePath();
  EXPECT_GT(sim.TcpPort(), 0);
  LoopbackClient client(sim.TcpPort());
  ASSERT_TRUE(client.Connected());
  EXPECT_NE(client.Exchange("atz\r").find("ELM327 v"), std::string::npos);
  EXPECT_EQ(sim.Stop(), 0);
}

TEST(TcpTool, NextClientFindsTheModelAsTheLastLeftIt) {
  const std::string trafficPath = TempPath("traffic.txt");
  SimProcess sim(OBD_SIM_PATH,
                 {"--timing", "link", "--tcp", "127.0.0.1:0", "--traffic", trafficPath},
                 TempPath("truth.csv"));
  {
    LoopbackClient first(sim.TcpPort());
    ASSERT_TRUE(first.Connected());
    EXPECT_EQ(first.Exchange("atz\r"), "atz\r\r\rELM323 v2.0\r\r>");
    EXPECT_EQ(first.Exchange("ate0\r"), "ate0\rOK\r\r>");
    EXPECT_EQ(first.Exchange("011c\r"), "BUS INIT: ...OK\r41 1C 06\r\r>");
  }
  LoopbackClient second(sim.TcpPort());
  ASSERT_TRUE(second.Connected());
  // Echo still off, bus still up: the model kept running.
  EXPECT_EQ(second.Exchange("0105\r"), "41 05 82\r\r>");
  EXPECT_EQ(sim.Stop(), 0);

  const std::vector<TruthRecord> truth = sim.Truth();
  ASSERT_EQ(truth.size(), 4u);
  EXPECT_EQ(truth[3].command, "0105");
  const std::string traffic = FileText(trafficPath);
  EXPECT_TRUE(std::regex_search(traffic, std::regex("\n[0-9]+;in;0105\\\\r\n"))) << traffic;
  // The prompt is the last byte out (bytes due together may share a line).
  EXPECT_TRUE(std::regex_search(traffic, std::regex("\n[0-9]+;out;[^\n]*>\n$"))) << traffic;
}

TEST(TcpTool, VanishCloseEndsTheConnectionAndListening) {
  SimProcess sim(OBD_SIM_PATH, {"--timing", "link", "--scenario", "vanish", "--vanish-after", "0.2",
                                "--vanish-close", "--tcp", "127.0.0.1:0"});
  const int port = sim.TcpPort();
  auto client = std::make_unique<LoopbackClient>(port);
  ASSERT_TRUE(client->Connected());
  client->Exchange("atz\r");
  client->Exchange("ate0\r");
  EXPECT_NE(client->Exchange("010c\r").find("41 0C"), std::string::npos);
  EXPECT_TRUE(client->ClosedByServer(3000));
  client.reset();
  EXPECT_FALSE(LoopbackClient(port).Connected());
  EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
