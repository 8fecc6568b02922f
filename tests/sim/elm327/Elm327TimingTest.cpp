#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Elm327Driver.h"

namespace {

// How long one exchange takes, from sending to the prompt.
std::int64_t ExchangeUs(Elm327Driver& sim, const std::string& request) {
  const std::int64_t startUs = sim.nowUs;
  EXPECT_NE(sim.Exchange(request).find('>'), std::string::npos);
  return sim.nowUs - startUs;
}

struct CountCase {
  Elm327Config config;
  const char* request;  // with its response count
  int answerLines;      // that count's lines
};

class ResponseCount : public testing::TestWithParam<CountCase> {};

// The request's bytes in, the answer lines and "\r>" out, and the ECU's time.
TEST_P(ResponseCount, GenuineReturnsAtOnceAfterTheAnswers) {
  Elm327Driver sim(GetParam().config);
  sim.Connect();
  const std::string request = GetParam().request;
  const std::int64_t byteUs = sim.model.ByteUs();
  const std::int64_t ecuUs =
      GetParam().config.ecuAnswerUs + (GetParam().answerLines - 1) * Elm327Model::kSecondEcuLagUs;
  const std::int64_t lineBytes = 12;  // "41 0C 1A F8\r"
  const std::int64_t wireUs =
      static_cast<std::int64_t>(request.size()) * byteUs + 2 * byteUs + lineBytes * byteUs;
  for (const std::string& sent : {request, std::string("\r")}) {
    const std::int64_t expectedUs = sim.model.PollExchangeUs(sent);
    if (GetParam().answerLines == 1) {
      EXPECT_EQ(expectedUs, static_cast<std::int64_t>(sent.size()) * byteUs + 2 * byteUs +
                                lineBytes * byteUs + ecuUs);
    }
    EXPECT_LT(expectedUs, ecuUs + wireUs + sim.model.AnswerWaitUs());
    EXPECT_EQ(ExchangeUs(sim, sent), expectedUs) << sent;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Elm327Timing, ResponseCount,
    testing::Values(CountCase{{}, "010C1\r", 1}, CountCase{{.baudRate = 115200}, "010C1\r", 1},
                    CountCase{{.baudRate = 9600, .ecuAnswerUs = 30'000}, "010C1\r", 1},
                    CountCase{{.ecuCount = 2}, "010C1\r", 1},
                    CountCase{{.ecuCount = 2}, "010C2\r", 2}));

// The same exchange as without the digit, one byte longer to send.
TEST(Elm327Timing, CloneIgnoresTheResponseCount) {
  Elm327Driver clone({.variant = Elm327Config::Variant::kClone});
  clone.Connect();
  clone.Exchange("010C1\r");
  const std::int64_t byteUs = clone.model.ByteUs();
  const std::int64_t withCountUs = ExchangeUs(clone, "010C1\r");
  EXPECT_EQ(withCountUs, clone.model.PollExchangeUs("010C1\r"));
  EXPECT_EQ(withCountUs, ExchangeUs(clone, "010C\r") + byteUs);
  EXPECT_EQ(withCountUs, 6 * byteUs + 10'000 + clone.model.AnswerWaitUs() + 2 * byteUs);
  EXPECT_EQ(clone.model.Truth().Exchanges().back().command, "010c");
}

struct AdaptiveCase {
  const char* mode;
  std::int64_t waitUs;  // after the answer, with the ECU at 10 ms
};

class AdaptiveTiming : public testing::TestWithParam<AdaptiveCase> {};

TEST_P(AdaptiveTiming, WaitFollowsTheMeasuredAnswerTime) {
  Elm327Driver sim;
  sim.Connect();
  sim.Exchange(std::string(GetParam().mode) + "\r");
  sim.Exchange("010c\r");
  EXPECT_EQ(sim.model.AnswerWaitUs(), GetParam().waitUs);
  const std::int64_t byteUs = sim.model.ByteUs();
  // "\r" in, then the wait after the answer, then "\r>".
  const std::int64_t expectedUs = byteUs + 10'000 + GetParam().waitUs + 2 * byteUs;
  EXPECT_EQ(sim.model.PollExchangeUs(), expectedUs);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ExchangeUs(sim, "\r"), expectedUs);
}

INSTANTIATE_TEST_SUITE_P(Elm327Timing, AdaptiveTiming,
                         testing::Values(AdaptiveCase{"atat0", 200'000},
                                         AdaptiveCase{"atat1", 28'000},
                                         AdaptiveCase{"atat2", 14'000},
                                         AdaptiveCase{"atst19", 28'000},    // AT1 under 100 ms
                                         AdaptiveCase{"atst05", 20'000}));  // AT ST caps it

TEST(Elm327Timing, TimeoutSetsTheWaitWithoutAdaptiveTiming) {
  Elm327Driver sim;
  sim.Connect();
  sim.Exchange("atat0\r");
  sim.Exchange("atst19\r");
  EXPECT_EQ(sim.model.AnswerWaitUs(), 100'000);
  sim.Exchange("atst00\r");  // back to the default
  EXPECT_EQ(sim.model.AnswerWaitUs(), 200'000);
}

TEST(Elm327Timing, NothingMeasuredMeansTheFullTimeout) {
  Elm327Driver sim;
  sim.Connect();
  sim.Exchange("010c\r");
  EXPECT_EQ(sim.model.AnswerWaitUs(), 28'000);
  sim.Exchange("atsp6\r");  // a new protocol: measured again
  EXPECT_EQ(sim.model.AnswerWaitUs(), 200'000);
}

TEST(Elm327Timing, EcuSlowerThanTheTimeoutGivesNoData) {
  Elm327Driver sim({.ecuAnswerUs = 150'000});
  sim.Connect();
  EXPECT_EQ(sim.Exchange("atst25\r"), "OK\r\r>");  // 148 ms
  EXPECT_EQ(sim.Exchange("010c\r"), "NO DATA\r\r>");
}

TEST(Elm327Timing, ResetTakesItsTime) {
  Elm327Driver sim;
  const std::int64_t byteUs = sim.model.ByteUs();
  const std::string banner = "\r\rELM327 v2.1\r\r>";
  EXPECT_EQ(ExchangeUs(sim, "atz\r"),
            4 * byteUs + Elm327Model::kResetUs + static_cast<std::int64_t>(banner.size()) * byteUs);
}

TEST(Elm327Timing, Iso9141SlowInitiation) {
  const Elm327Config iso{.bus = Elm327Config::Bus::kIso9141, .kLineP2Us = 30'000};
  Elm327Driver automatic(iso);
  automatic.Exchange("atz\r");
  automatic.Exchange("ate0\r");
  const std::int64_t byteUs = automatic.model.ByteUs();
  // On the K-line: the request 68 6A F1 01 05 cs, P2, the answer 48 6B 10 41 05 82 cs.
  const std::int64_t kLineUs =
      6 * Elm327Model::kKLineByteUs + 30'000 + 7 * Elm327Model::kKLineByteUs;
  // The four CAN protocols tried in vain, the 5-baud initiation, the K-line
  // exchange, the full timeout as nothing was measured yet, and "\r>".
  EXPECT_EQ(ExchangeUs(automatic, "0105\r"),
            5 * byteUs + 4 * 100'000 + 2'500'000 + kLineUs + 200'000 + 2 * byteUs);
  Elm327Driver fixed(iso);
  fixed.Exchange("atz\r");
  fixed.Exchange("ate0\r");
  fixed.Exchange("atsp3\r");
  EXPECT_EQ(ExchangeUs(fixed, "0105\r"), 5 * byteUs + 2'500'000 + kLineUs + 200'000 + 2 * byteUs);
}

// When the first byte of text began on the wire, in what the model sends
// for the request, up to the prompt; -1 when it never comes.
std::int64_t LineStartUs(Elm327Driver& sim, const std::string& request, const std::string& text) {
  sim.model.Receive(request, sim.nowUs);
  std::string out;
  std::vector<std::int64_t> dueUs;
  while (out.find('>') == std::string::npos && sim.model.NextEventUs() != Elm327Model::kNever) {
    sim.nowUs = sim.model.NextEventUs();
    const std::string bytes = sim.model.TakeOutput(sim.nowUs);
    out += bytes;
    dueUs.insert(dueUs.end(), bytes.size(), sim.nowUs);
  }
  const std::size_t at = out.find(text);
  return at == std::string::npos ? -1 : dueUs[at] - sim.model.ByteUs();
}

// The request's bytes at 10.4 kbaud, then each ECU after P2 (at least 25 ms)
// with its frame: the second ECU after the first one's frame.
TEST(Elm327Timing, KLineAnswersComeAfterP2AndTheirBytes) {
  for (const std::int64_t p2Us : {Elm327Config::kMinKLineP2Us, std::int64_t{40'000}}) {
    const Elm327Config config{.bus = Elm327Config::Bus::kIso9141, .ecuCount = 2, .kLineP2Us = p2Us};
    const std::int64_t requestUs = 6 * Elm327Model::kKLineByteUs;  // 68 6A F1 01 0C cs
    const std::int64_t frameUs = 8 * Elm327Model::kKLineByteUs;    // 48 6B 10 41 0C A B cs
    for (const char* source : {"48 6B 10", "48 6B 18"}) {
      Elm327Driver sim(config);
      sim.Connect();
      sim.Exchange("ath1\r");
      const std::int64_t requestEndUs = sim.nowUs + 5 * sim.model.ByteUs();
      const bool second = std::string(source).ends_with("18");
      EXPECT_EQ(LineStartUs(sim, "010c\r", source),
                requestEndUs + requestUs + p2Us + frameUs + (second ? p2Us + frameUs : 0))
          << source << " P2 " << p2Us;
    }
  }
}

TEST(Elm327Timing, FailedSearchTriesEveryProtocol) {
  Elm327Driver sim({}, ScenarioKind::kNoInit);
  sim.Exchange("atz\r");
  sim.Exchange("ate0\r");
  const std::int64_t byteUs = sim.model.ByteUs();
  const std::string last = "UNABLE TO CONNECT\r\r>";
  // Six CAN and J1850 tries, two 5-baud initiations, a fast one.
  EXPECT_EQ(ExchangeUs(sim, "0105\r"), 5 * byteUs + 6 * 100'000 + 2 * 2'500'000 + 350'000 +
                                           static_cast<std::int64_t>(last.size()) * byteUs);
}

}  // namespace
