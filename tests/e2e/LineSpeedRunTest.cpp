// Whole runs with the line's speed raised once the ELM327 is found: a
// genuine chip, an STN chip, the clones whose handshake fails, a USB cable
// fixed at 500000 baud; no raise over Bluetooth or a network link.

#include <fstream>
#include <sstream>

#include "WindowSession.h"
#include "journal/JournalFormat.h"

namespace {

constexpr int kFindMs = 20000;

class LineSpeedRunTest : public WindowSession {
 protected:
  std::unique_ptr<SimProcess> StartElm327(std::vector<std::string> options) {
    options.insert(options.begin(), {"--family", "elm327"});
    return StartSim(options);
  }
  // Connects to the simulator through its name in the list (a USB serial
  // port, or a Bluetooth one) and waits for the proved link.
  bool Find(const std::string& path, const std::string& prefix = "ttyUSB") {
    PickPort(ListedName(path, prefix));
    Click("btConn");
    return RunUntil([&] { return Phase() == LinkPhase::kReady; }, kFindMs);
  }
  // Captures that many samples and stops: every one is the car's, in order.
  void RecordAndCheck(SimProcess& sim, int samples) {
    ASSERT_TRUE(Capture([&] { return SampleCount() >= samples; }, 30000));
    const std::vector<int> truth = SpeedTruth(sim);
    const SampleStore& store = form.Logic().store();
    const auto count = static_cast<std::size_t>(store.sampleCount);
    const auto matches = [&](std::size_t offset) {
      for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<int>(store.samples[i].Rpm) != truth[offset + i]) return false;
      }
      return true;
    };
    std::size_t offset = 0;
    while (offset + count <= truth.size() && !matches(offset)) ++offset;
    EXPECT_LE(offset + count, truth.size()) << "no run of the truth matches the store";
  }
  // The journal's interface line.
  std::string JournalInterface() {
    std::ifstream in(form.Logic().journal().path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with(journal::kInterfaceLine)) return line;
    }
    return {};
  }
  static int Commands(SimProcess& sim, const std::string& prefix) {
    int count = 0;
    for (const TruthRecord& r : sim.Truth()) count += r.command.starts_with(prefix);
    return count;
  }
};

// A genuine v1.5 at 38400 baud: raised to 500000, polled there.
TEST_F(LineSpeedRunTest, GenuineChipIsRaisedAndPolledAtTheNewSpeed) {
  auto sim = StartElm327({"--elm-version", "v1.5", "--baud", "38400"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(LoggedInOrder({"Interface ELM327 v1.5 détectée (38400 bauds).",
                             "Liaison portée à 500000 bauds.", "Connection fonctionnelle."}));
  EXPECT_EQ(form.Logic().link().InterfaceText(), "ELM327 v1.5 (500000 bauds)");
  RecordAndCheck(*sim, 200);
  EXPECT_EQ(JournalInterface(), "# interface: ELM327 v1.5 (500000 bauds)");
  EXPECT_EQ(Commands(*sim, "atbrd08"), 1);
  EXPECT_TRUE(errors.empty());
}

// The STN: STBR to 2 Mbit/s, the fastest the device takes.
TEST_F(LineSpeedRunTest, StnChipIsRaisedToTwoMegabits) {
  auto sim = StartElm327({"--variant", "stn", "--answer-ms", "2"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(LoggedInOrder({"Interface ELM327 v1.4b détectée (38400 bauds).",
                             "Liaison portée à 2000000 bauds.", "Connection fonctionnelle."}));
  RecordAndCheck(*sim, 200);
  EXPECT_EQ(JournalInterface(), "# interface: ELM327 v1.4b (2000000 bauds)");
}

// The clones whose handshake fails: the line comes back to 38400 baud, one
// line says so, and the recording is as before.
TEST_F(LineSpeedRunTest, FailingClonesStayAtTheOldSpeed) {
  struct Case {
    std::string change;
    std::string line;
  };
  for (const Case& c :
       {Case{"ok-no-switch",
             "Liaison laissée à 38400 bauds : l'interface n'a pas tenu 500000 ni 115200 bauds."},
        Case{"refused", "Liaison laissée à 38400 bauds : l'interface ne connaît pas AT BRD."}}) {
    SCOPED_TRACE(c.change);
    const qsizetype before = LogLines().filter("Liaison ").size();
    auto sim = StartElm327({"--variant", "clone", "--speed-change", c.change});
    ASSERT_TRUE(Find(sim->DevicePath()));
    EXPECT_TRUE(LoggedInOrder({"Interface ELM327 v1.5 détectée (38400 bauds).",
                               QString::fromStdString(c.line), "Connection fonctionnelle."}));
    EXPECT_EQ(LogLines().filter("Liaison ").size(), before + 1);
    EXPECT_EQ(form.Logic().session().LineSpeed(), 38400);
    RecordAndCheck(*sim, 100);
    EXPECT_EQ(JournalInterface(), "# interface: ELM327 v1.5 (38400 bauds)");
    Click("btDisco");
  }
}

// A USB cable that answers at 500000 baud only: the search finds it there.
TEST_F(LineSpeedRunTest, CableFixedAt500000IsFoundByTheSearch) {
  auto sim = StartElm327({"--baud", "500000", "--speed-change", "refused"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(LoggedInOrder({"Essai à 230400 bauds...", "Essai à 500000 bauds...",
                             "Interface ELM327 v2.1 détectée (500000 bauds).",
                             "Connection fonctionnelle."}));
  RecordAndCheck(*sim, 100);
}

// Over Bluetooth (rfcomm) and a network link the chip is never asked.
TEST_F(LineSpeedRunTest, NoRaiseOverBluetoothOrANetworkLink) {
  for (bool bluetooth : {true, false}) {
    SCOPED_TRACE(bluetooth ? "rfcomm" : "tcp");
    auto sim = bluetooth ? StartElm327({}) : StartElm327({"--tcp", "127.0.0.1:0"});
    if (bluetooth) {
      ASSERT_TRUE(Find(sim->DevicePath(), "rfcomm"));
    } else {
      TypePort(sim->DevicePath());
      Click("btConn");
      ASSERT_TRUE(RunUntil([&] { return Phase() == LinkPhase::kReady; }, kFindMs));
    }
    EXPECT_TRUE(LogLines().filter("Liaison ").isEmpty());
    RecordAndCheck(*sim, 50);
    EXPECT_EQ(Commands(*sim, "sti"), 0);
    EXPECT_EQ(Commands(*sim, "atbrd"), 0);
    Click("btDisco");
  }
}

// A reset typed by hand at the raised speed: the line follows the chip back
// to 38400 baud, the chip is set up and raised again, the capture goes on.
TEST_F(LineSpeedRunTest, TypedResetIsFollowedAndTheLineRaisedAgain) {
  auto sim = StartElm327({});
  ASSERT_TRUE(Find(sim->DevicePath()));
  Click("btMCmd");  // its box holds "atz"
  ASSERT_TRUE(RunUntil([&] { return LogLines().count("Connection fonctionnelle.") == 2; }, 30000));
  EXPECT_TRUE(LoggedInOrder(
      {"Octets illisibles à 500000 bauds : l'interface est revenue à "
       "38400 bauds, nouvelle configuration.",
       "Interface ELM327 v2.1 détectée (38400 bauds).", "Liaison portée à 500000 bauds."}));
  EXPECT_EQ(form.Logic().session().LineSpeed(), 500000);
  RecordAndCheck(*sim, 100);
}

}  // namespace
