/*
 * Checks what happens when the two ends of a serial line run at different speeds. The first tests
 * feed text through UartSpeedMismatch alone and look at the bytes and error flags on the other
 * side. The others set a host speed on the whole simulated chip, where commands and answers both
 * cross the mismatch, and then restore the matching speed to see what state the chip is in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Elm327Driver.h"
#include "sim/wire/UartSpeedMismatch.h"

namespace {

struct Received {
  std::string text;
  int framingErrors = 0;
  int garbled = 0;
};

// The text sent back to back from t = 0 at one speed, as read at another.
Received AcrossTheLine(const std::string& text, int senderBaud, int receiverBaud) {
  UartSpeedMismatch line(senderBaud, receiverBaud);
  // Ten bits per byte, rounded up so that bytes never overlap: 261 us at 38400 baud.
  const std::int64_t byteUs = (10'000'000 + senderBaud - 1) / senderBaud;
  for (std::size_t i = 0; i < text.size(); ++i) {
    line.Send(text[i], static_cast<std::int64_t>(i) * byteUs);
  }
  Received received;
  // The time is far beyond the last byte, so everything sent is collected in one go.
  for (const UartByte& byte : line.Take(1'000'000'000)) {
    received.text += byte.value;
    received.framingErrors += byte.framingError;
    received.garbled += byte.garbled;
  }
  return received;
}

const std::string kBannerOut = "\r\rELM327 v2.1\r\r>";

TEST(UartSpeedMismatch, SameOrCloseSpeedsReadTheBytes) {
  // A receiver restarts its timing at each start bit. At 39000 baud, 1.6 % off, it has drifted
  // about 0.15 bit by the stop bit, well short of the half bit that would spoil a reading.
  for (int receiverBaud : {38400, 38000, 39000}) {
    const Received r = AcrossTheLine(kBannerOut, 38400, receiverBaud);
    EXPECT_EQ(r.text, kBannerOut) << receiverBaud;
    EXPECT_EQ(r.framingErrors + r.garbled, 0) << receiverBaud;
  }
}

TEST(UartSpeedMismatch, OtherSpeedsGarbleTheBytes) {
  struct Pair {
    int sender;
    int receiver;
  };
  for (const Pair& p : std::vector<Pair>{{38400, 9600},
                                         {38400, 19200},
                                         {38400, 57600},
                                         {38400, 115200},
                                         {9600, 38400},
                                         {115200, 38400}}) {
    const Received r = AcrossTheLine(kBannerOut, p.sender, p.receiver);
    EXPECT_EQ(r.text.find("ELM327"), std::string::npos) << p.sender << " to " << p.receiver;
    EXPECT_GT(r.garbled, 0) << p.sender << " to " << p.receiver;
    EXPECT_EQ(AcrossTheLine(kBannerOut, p.sender, p.receiver).text, r.text);  // deterministic
  }
}

// Both senders are faster than their receiver, whose stop bit sample can therefore land in a later
// byte and read a zero bit there.
TEST(UartSpeedMismatch, StopBitsReadLowAreFramingErrors) {
  EXPECT_GT(AcrossTheLine(kBannerOut, 38400, 19200).framingErrors, 0);
  EXPECT_GT(AcrossTheLine(kBannerOut, 115200, 38400).framingErrors, 0);
}

class HostSpeed : public testing::TestWithParam<int> {};

TEST_P(HostSpeed, MismatchNeverGivesACleanBannerAndCountsLineErrors) {
  Elm327Driver sim;
  sim.model.SetHostBaudRate(GetParam());
  int lineErrors = 0;
  for (const char* command : {"atz\r", "ati\r", "ati\r", "\r"}) {
    const std::string out = sim.SendAndRun(command, 2'000'000);
    EXPECT_EQ(out.find("ELM327"), std::string::npos) << GetParam() << " " << command;
    lineErrors += sim.model.TakeLineErrors();
  }
  EXPECT_GT(lineErrors, 0);
  // No garbled command ran: the echo is still on, the reset never came.
  const std::size_t garbledExchanges = sim.model.Truth().Exchanges().size();
  for (const TruthExchange& e : sim.model.Truth().Exchanges()) {
    EXPECT_TRUE(e.command != "atz" && e.command != "ati") << e.command;
  }
  sim.model.SetHostBaudRate(sim.model.BaudRate());
  sim.Exchange("\r");  // ends whatever the garbage left in the chip's buffer
  EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM327 v2.1\r\r>");
  // The lone CR and the ati add one exchange each.
  EXPECT_EQ(sim.model.Truth().Exchanges().size(), garbledExchanges + 2);
}

INSTANTIATE_TEST_SUITE_P(Elm327SpeedMismatch, HostSpeed,
                         testing::Values(9600, 19200, 57600, 115200, 230400));

TEST(Elm327SpeedMismatch, NetworkLinkAndMatchingSpeedAreClean) {
  // A host speed of 0 gives the same result as the matching 38400: nothing is garbled.
  for (int hostBaud : {0, 38400}) {
    Elm327Driver sim;
    sim.model.SetHostBaudRate(hostBaud);
    EXPECT_EQ(sim.Exchange("ati\r"), "ati\rELM327 v2.1\r\r>") << hostBaud;
    EXPECT_EQ(sim.model.TakeLineErrors(), 0);
  }
}

}  // namespace
