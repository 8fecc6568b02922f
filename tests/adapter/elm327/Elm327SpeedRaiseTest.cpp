#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes.h"
#include "adapter/elm327/Elm327SpeedRaise.h"

namespace {

// One thing the line brings, then what the raise sent and the line's speed.
struct Event {
  enum Kind { kAnswer, kUnfinished, kSilence };
  Kind kind;
  std::string text;
  std::string sent;
  int speed;
};

struct RaiseCase {
  const char* name;
  std::string version;
  int baseSpeed;
  int fastest;  // the device's highest speed; 0: any
  std::string firstSent;
  std::vector<Event> events;
  int speed;  // once over
  std::string result;
};

Event Answer(std::string text, std::string sent, int speed) {
  return {Event::kAnswer, std::move(text), std::move(sent), speed};
}
Event Bytes(std::string text, std::string sent, int speed) {
  return {Event::kUnfinished, std::move(text), std::move(sent), speed};
}
Event Silence(std::string sent, int speed) {
  return {Event::kSilence, "", std::move(sent), speed};
}

const std::string kKept = "Liaison laissée à 38400 bauds : ";

std::vector<RaiseCase> Cases() {
  return {
      {"GenuineTo500000",
       "v2.1",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("OK\r\r>", "atbrd08\r", 38400),
        Bytes("OK", "", 38400), Bytes("OK\r", "", 500000), Bytes("ELM327 v2.1", "", 500000),
        Bytes("ELM327 v2.1\r", "\r", 500000), Answer("OK\r\r>", "", 500000)},
       500000,
       "Liaison portée à 500000 bauds."},
      {"DeviceUpTo115200",
       "v1.5",
       38400,
       115200,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("OK\r\r>", "atbrd23\r", 38400),
        Bytes("OK\r\n", "", 115200), Bytes("\r\nELM327 v1.5\r\n", "\r", 115200),
        Answer("OK\r\n\r\n>", "", 115200)},
       115200,
       "Liaison portée à 115200 bauds."},
      {"CloneSaysOkAndNeverSwitches",
       "v1.5",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("OK\r\r>", "atbrd08\r", 38400),
        Bytes("OK\r", "", 500000), Silence("atbrd23\r", 38400), Bytes("OK\r", "", 115200),
        Silence("", 38400)},
       38400,
       kKept + "l'interface n'a pas tenu 500000 ni 115200 bauds."},
      {"CloneRefuses",
       "v1.5",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("?\r\r>", "atbrd08\r", 38400),
        Answer("?\r\r>", "", 38400)},
       38400,
       kKept + "l'interface ne connaît pas AT BRD."},
      {"IdentityReadWrongThenTheWindowEnds",
       "v2.1",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("OK\r\r>", "atbrd08\r", 38400),
        Bytes("OK\r", "", 500000), Bytes("\x80\x00xx\r", "", 500000), Answer("\xf8>", "", 500000),
        Silence("atbrd23\r", 38400), Bytes("OK\r", "", 115200),
        Bytes("ELM327 v2.1\r", "\r", 115200), Answer("OK\r\r>", "", 115200)},
       115200,
       "Liaison portée à 115200 bauds."},
      {"NoOkAtTheNewSpeed",
       "v2.1",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "atbrt28\r", 38400), Answer("OK\r\r>", "atbrd08\r", 38400),
        Bytes("OK\r", "", 500000), Bytes("ELM327 v2.1\r", "\r", 500000),
        Answer("?\r\r>", "", 500000), Silence("atbrd23\r", 38400), Answer("?\r\r>", "", 38400)},
       38400,
       kKept + "l'interface ne connaît pas AT BRD."},
      {"OldFirmware",
       "v1.0",
       38400,
       0,
       "sti\r",
       {Answer("?\r\r>", "", 38400)},
       38400,
       kKept + "l'interface ne change pas de vitesse (AT BRD depuis la version 1.2)."},
      {"SilentChip",
       "v2.1",
       38400,
       0,
       "sti\r",
       {Silence("", 38400)},
       38400,
       kKept + "pas de réponse de l'interface à sti."},
      {"CableFixedAt500000",
       "v1.5",
       500000,
       500000,
       "sti\r",
       {Answer("?\r\r>", "", 500000)},
       500000,
       "Liaison laissée à 500000 bauds : aucune vitesse plus haute que le port et l'interface "
       "prennent."},
      {"StnToTheFastestItTakes",
       "v1.4b",
       38400,
       0,
       "sti\r",
       {Answer("STN1110 v4.0.1\r\r>", "stbrt200\r", 38400),
        Answer("OK\r\r>", "stbr2000000\r", 38400), Answer("?\r\r>", "stbr1000000\r", 38400),
        Bytes("OK\r", "", 1000000), Bytes("STN1110 v4.0.1\r", "\r", 1000000),
        Answer("OK\r\r>", "", 1000000)},
       1000000,
       "Liaison portée à 1000000 bauds."},
      {"StnOnADeviceUpTo230400",
       "v1.4b",
       38400,
       230400,
       "sti\r",
       {Answer("sti\rSTN1110 v4.0.1\r\r>", "stbrt200\r", 38400),
        Answer("OK\r\r>", "stbr230400\r", 38400), Bytes("stbr230400\rOK\r", "", 230400),
        Bytes("STN1110 v4.0.1\r", "\r", 230400), Answer("OK\r\r>", "", 230400)},
       230400,
       "Liaison portée à 230400 bauds."},
  };
}

class SpeedRaise : public testing::TestWithParam<RaiseCase> {};

TEST_P(SpeedRaise, EndsAtTheSpeedTheChipHeld) {
  const RaiseCase& c = GetParam();
  FakeSessionLog log;
  FakeSerialLine line;
  line.speed = c.baseSpeed;
  line.mayRaise = true;
  line.fastest = c.fastest;
  Elm327SpeedRaise raise(log, line);
  raise.Start(line, "ELM327 " + c.version, c.version);
  EXPECT_EQ(line.sent, c.firstSent);
  bool over = false;
  for (std::size_t i = 0; i < c.events.size(); ++i) {
    const Event& e = c.events[i];
    EXPECT_FALSE(over) << "over before event " << i;
    line.sent.clear();
    if (e.kind == Event::kAnswer) over = raise.Answered(e.text);
    if (e.kind == Event::kUnfinished) raise.Unfinished(e.text);
    if (e.kind == Event::kSilence) over = raise.Silence();
    EXPECT_EQ(line.sent, e.sent) << "event " << i;
    EXPECT_EQ(line.speed, e.speed) << "event " << i;
  }
  EXPECT_TRUE(over);
  EXPECT_EQ(raise.Speed(), c.speed);
  EXPECT_EQ(raise.BaseSpeed(), c.baseSpeed);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back(), c.result);
  EXPECT_EQ(log.lines.size(), 1u) << "one line says the result";
}

INSTANTIATE_TEST_SUITE_P(Elm327SpeedRaise, SpeedRaise, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RaiseCase>& info) {
                           return std::string(info.param.name);
                         });

// The handshake's requests wait little: the chip's window is short.
TEST(Elm327SpeedRaise, HandshakeDeadlinesCoverTwoWindows) {
  FakeSessionLog log;
  FakeSerialLine line;
  line.speed = 38400;
  Elm327SpeedRaise raise(log, line);
  raise.Start(line, "ELM327 v2.1", "v2.1");
  EXPECT_EQ(raise.DeadlineMs(), 1000);
  raise.Answered("?\r\r>");
  raise.Answered("OK\r\r>");
  EXPECT_GE(raise.DeadlineMs(), 2 * Elm327SpeedRaise::kWindowMs);
  EXPECT_LT(raise.DeadlineMs(), 1000);
}

}  // namespace
