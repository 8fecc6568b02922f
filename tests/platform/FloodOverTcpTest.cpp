// A network peer that floods the line without a prompt: the program keeps
// what one answer may hold, says so once, and its memory stays bounded.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "EventLoop.h"
#include "Fakes.h"
#include "core/Obd2Vantrel.h"
#include "platform/SystemClock.h"
#include "platform/TcpPort.h"

namespace {

// A peer on 127.0.0.1 that sends `bytes` bytes without a prompt, then one
// prompt, from its own thread so the test's memory holds none of it.
class FloodingPeer {
 public:
  explicit FloodingPeer(std::size_t bytes) : bytes_(bytes) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Flood(); });
  }
  ~FloodingPeer() {
    thread_.join();
    ::close(listener_);
  }

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  bool Done() const { return done_; }

 private:
  void Flood() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    const std::string chunk(64 * 1024, '4');
    for (std::size_t sent = 0; sent < bytes_ && peer >= 0; sent += chunk.size()) {
      if (::send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
    }
    ::send(peer, "\r\r>", 3, MSG_NOSIGNAL);
    done_ = true;
    ::shutdown(peer, SHUT_WR);
    char ignored[256];
    while (::recv(peer, ignored, sizeof ignored, 0) > 0) {
    }
    ::close(peer);
  }

  std::size_t bytes_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_ = false;
};

// AddressSanitizer keeps freed memory aside for a while: resident memory
// then says nothing of what the program holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The largest resident memory of this process so far, from the kernel.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

TEST(FloodOverTcp, MemoryStaysBoundedAndOneLineSaysSo) {
  constexpr std::size_t kFlood = 256u << 20;
  FloodingPeer peer(kFlood);
  TcpPort port;
  FakeSessionLog log;
  FakeSessionView view;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  SystemClock clock;
  Obd2Vantrel logic{Obd2VantrelEnvironment{port, log, view, frame, canvas, clock, ',', {}}};
  logic.SelectPort(peer.Address());
  logic.Connect();
  const auto flooded = [&] {
    return static_cast<std::size_t>(logic.counters().bytesReceived) >= kFlood + 3;
  };
  ASSERT_TRUE(RunUntil(flooded, 120000)) << logic.counters().bytesReceived << " bytes received";
  logic.Disconnect();
  EXPECT_TRUE(peer.Done());
  if (!kAddressSanitizer) {
    EXPECT_LT(PeakResidentKiB(), 100 * 1024);
  }
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                       "Réponse de plus de 4096 octets : la suite est ignorée jusqu'à l'invite."),
            1);
  for (const std::string& line : log.lines) EXPECT_LE(line.size(), 4096u + 100);
}

}  // namespace
