// Whole runs on the ELM327 road: the adapter found by itself at its speed,
// or reached over TCP loopback as a Wi-Fi adapter; a pull recorded as the car
// sent it; the faults a person meets with such an adapter.

#include <QElapsedTimer>
#include <fstream>

#include "WindowSession.h"
#include "platform/PortList.h"

namespace {

constexpr int kFindMs = 20000;

class Elm327RunTest : public WindowSession {
 protected:
  const SampleStore& store = form.Logic().store();

  std::unique_ptr<SimProcess> StartElm327(std::vector<std::string> options) {
    options.insert(options.begin(), {"--family", "elm327"});
    return StartSim(options);
  }

  // Connects to a device (by its name in the list) or a typed address, and
  // waits for the proved link; says how long it took.
  bool Find(const std::string& port) {
    if (port.starts_with('/')) {
      ChooseDevice(port);
    } else if (Control<QComboBox>("ComComboBox1")->findText(QString::fromStdString(port)) >= 0) {
      PickPort(port);
    } else {
      TypePort(port);
    }
    QElapsedTimer took;
    took.start();
    Click("btConn");
    const bool ready = RunUntil([&] { return Phase() == LinkPhase::kReady; }, kFindMs);
    std::cout << "  from Connecter to a proved link: " << took.elapsed() / 1000.0 << " s\n";
    return ready;
  }
  // Records that many samples, stops, and waits until the last answer is back.
  bool Record(int samples) {
    Click("btDemAcq");
    const bool reached = RunUntil([&] { return SampleCount() >= samples; }, 30000);
    Click("btStopAcq");
    return RunUntil([&] { return Phase() == LinkPhase::kReady; }) && reached;
  }
  int RpmAt(int i) const { return static_cast<int>(store.samples[i].Rpm); }

  // The store holds consecutive engine speeds of the truth, none missing:
  // those of the polling loop, after the requests that set the link up.
  void ExpectTruthRun(SimProcess& sim) { ExpectTruthRun(SpeedTruth(sim)); }
  void ExpectTruthRun(const std::vector<int>& truth) {
    const int count = store.sampleCount;
    ASSERT_GT(count, 0);
    ASSERT_GE(static_cast<int>(truth.size()), count);
    int offset = 0;
    const int lastOffset = static_cast<int>(truth.size()) - count;
    while (offset <= lastOffset && !RunMatches(truth, offset)) ++offset;
    ASSERT_LE(offset, lastOffset) << "no run of the truth matches the store";
    EXPECT_LE(offset, 3) << "samples were lost before the capture's first";
    for (int i = 1; i < count; ++i) EXPECT_GT(store.samples[i].Time, store.samples[i - 1].Time);
  }
  bool RunMatches(const std::vector<int>& truth, int offset) const {
    for (int i = 0; i < store.sampleCount; ++i) {
      if (RpmAt(i) != truth[static_cast<std::size_t>(offset + i)]) return false;
    }
    return true;
  }
  // Selects the whole capture and exports it; the number of lines written.
  std::size_t ExportAll() {
    SelectSeconds(0, store.samples[store.sampleCount - 1].Time + 0.1);
    const std::string path = TempPath("run.txt");
    ExportTo(path);
    EXPECT_TRUE(Logged("Extraction terminée."));
    return ReadExport(path).size();
  }
};

TEST_F(Elm327RunTest, CloneAt38400IsFoundAfterTheFirstTryAndRecordsAPull) {
  auto sim = StartElm327({"--variant", "clone", "--baud", "38400"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(LoggedInOrder(
      {"Réinitialisation de l'interface", "Essai à 38400 bauds...",
       "Interface ELM327 v1.5 détectée (38400 bauds).", "Connection établie. Standard : EOBD",
       "Protocole : ISO 15765-4 (CAN 11/500).", "Connection fonctionnelle."}));
  EXPECT_FALSE(Logged("Essai à 115200 bauds..."));
  EXPECT_TRUE(Control<TComLed>("ComLed1")->IsOn());
  ASSERT_TRUE(Record(150));
  ExpectTruthRun(*sim);
  EXPECT_EQ(ExportAll(), static_cast<std::size_t>(store.sampleCount - 1));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Elm327RunTest, GenuineChipAt115200IsFoundAndPolledWithTheResponseCount) {
  auto sim = StartElm327({"--baud", "115200", "--answer-ms", "5"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(LoggedInOrder({"Essai à 38400 bauds...", "Essai à 115200 bauds...",
                             "Interface ELM327 v2.1 détectée (115200 bauds).",
                             "Connection fonctionnelle."}));
  ASSERT_TRUE(Record(300));
  ExpectTruthRun(*sim);
  bool counted = false;
  for (const TruthRecord& r : sim->Truth()) counted |= r.command == "010c1";
  EXPECT_TRUE(counted) << "no request carried the response count";
}

TEST_F(Elm327RunTest, WifiAdapterOverTcpLoopbackRecordsAPull) {
  auto sim = StartElm327({"--tcp", "127.0.0.1:0"});
  ASSERT_EQ(sim->DevicePath().rfind("127.0.0.1:", 0), 0u) << sim->DevicePath();
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(Logged("Interface ELM327 v2.1 détectée (Wi-Fi)."));
  EXPECT_FALSE(Logged("Essai à 38400 bauds..."));
  ASSERT_TRUE(Record(150));
  ExpectTruthRun(*sim);
}

// Many Wi-Fi clones reset as "OBDII  v1.5": known by their description.
TEST_F(Elm327RunTest, WifiCloneUnderAnotherNameRecordsAPull) {
  auto sim = StartElm327({"--variant", "obdii", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  EXPECT_TRUE(
      LoggedInOrder({"Interface « OBDII  v1.5 » compatible ELM327 (OBDII to RS232 "
                     "Interpreter) détectée (Wi-Fi).",
                     "Connection fonctionnelle."}));
  ASSERT_TRUE(Record(150));
  ExpectTruthRun(*sim);
}

TEST_F(Elm327RunTest, WithTwoEcusOnlyTheEnginesAnswersAreStored) {
  auto sim = StartElm327({"--ecus", "2"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  ASSERT_TRUE(Record(100));
  ExpectTruthRun(*sim);
  bool headersOn = false;
  for (const TruthRecord& r : sim->Truth()) headersOn |= r.command == "010c2";
  EXPECT_TRUE(headersOn) << "the two answers were not awaited";
}

// The port list's own simulated ELM327, as a person tries the program first.
TEST_F(Elm327RunTest, InProcessSimulatorRecordsAndExports) {
  ASSERT_TRUE(Find(PortList::kElm327Simulator));
  EXPECT_TRUE(
      LoggedInOrder({"Essai à 38400 bauds...", "Interface ELM327 v2.1 détectée (38400 bauds).",
                     "Protocole : ISO 15765-4 (CAN 11/500).", "Connection fonctionnelle."}));
  ASSERT_TRUE(Record(100));
  EXPECT_TRUE(LogLines().filter("Capture : ").size() == 1);
  EXPECT_EQ(ExportAll(), static_cast<std::size_t>(store.sampleCount - 1));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Elm327RunTest, CarThatDoesNotAnswerEndsTheConnection) {
  auto sim = StartElm327({"--scenario", "no-init"});
  ChooseDevice(sim->DevicePath());
  Click("btConn");
  ASSERT_TRUE(WaitForLine("Echec de l'initialisation.", kFindMs));
  EXPECT_EQ(LogLines().back(), "Fermeture du port...");
  EXPECT_EQ(Phase(), LinkPhase::kIdle);
  EXPECT_TRUE(Control("btConn")->isEnabled());
  EXPECT_FALSE(Control<TComLed>("ComLed1")->IsOn());
}

// The adapter pulled out, or the Wi-Fi connection dropped, in the middle of
// a capture: said once, what was recorded stays and can be exported.
class Elm327LossTest : public Elm327RunTest, public testing::WithParamInterface<bool> {};

TEST_P(Elm327LossTest, AdapterLostMidCaptureKeepsWhatWasRecorded) {
  std::vector<std::string> options{"--scenario", "vanish", "--vanish-after", "2", "--vanish-close"};
  if (GetParam()) options.insert(options.end(), {"--tcp", "127.0.0.1:0"});
  auto sim = StartElm327(options);
  ASSERT_TRUE(Find(sim->DevicePath()));
  Click("btDemAcq");
  ASSERT_TRUE(RunUntil(
      [&] { return !LogLines().filter("Liaison perdue avec l'interface").isEmpty(); }, 10000));
  const int recorded = SampleCount();
  EXPECT_GT(recorded, 10);
  Click("btStopAcq");
  RunFor(200);
  EXPECT_EQ(LogLines().filter("Liaison perdue avec l'interface").size(), 1);
  EXPECT_EQ(SampleCount(), recorded);
  EXPECT_EQ(ExportAll(), static_cast<std::size_t>(recorded - 1));
  Click("btDisco");
  EXPECT_EQ(LogLines().back(), "Fermeture du port...");
  EXPECT_EQ(Phase(), LinkPhase::kIdle);
}

INSTANTIATE_TEST_SUITE_P(SerialAndTcp, Elm327LossTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "OverTcp" : "OnTheSerialLine";
                         });

// A genuine chip at 115200 with an instant ECU fills the store in seconds:
// the box comes inside a serial delivery, after the stop line and the run's
// summary, and the one request sent after it is answered and only traced.
TEST_F(Elm327RunTest, FullStoreAtTheChipsPaceStopsWarnsAndLetsTheLastAnswerGo) {
  // Kept at 115200 baud: at 500000 an ECU answering at once gives more than
  // one answer a millisecond, finer than the samples' times.
  auto sim = StartElm327({"--baud", "115200", "--answer-ms", "0", "--speed-change", "refused"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  QStringList linesAtWarning;
  BoxWatcher boxes([&] { linesAtWarning = LogLines(); });
  Click("btDemAcq");
  ASSERT_TRUE(RunUntil([&] { return !boxes.texts().empty(); }, 60000)) << SampleCount();
  EXPECT_EQ(boxes.texts(), QStringList{"Tampon d'acquisition plein !!"});
  EXPECT_EQ(SampleCount(), SampleStore::kCapacity);
  // The stop line, the summary, then what the pull finder says.
  const qsizetype stop =
      linesAtWarning.lastIndexOf("Arrêt de l'observation/capture du régime moteur.");
  ASSERT_GE(stop, 0);
  ASSERT_GT(linesAtWarning.size(), stop + 2);
  EXPECT_TRUE(linesAtWarning[stop + 1].startsWith("Capture : 8000 échantillons"));
  EXPECT_TRUE(linesAtWarning[stop + 2].startsWith("Accélération trouvée : ") ||
              linesAtWarning[stop + 2].startsWith("Aucune accélération trouvée"));
  ASSERT_TRUE(RunUntil([&] { return Phase() == LinkPhase::kReady; }));
  RunFor(100);  // long enough for a request that should not come
  EXPECT_EQ(LogLines().size(), linesAtWarning.size() + 1);
  EXPECT_TRUE(LogLines().back().endsWith(" : ANSW 14")) << LogLines().back().toStdString();
  ExpectTruthRun(*sim);
  EXPECT_EQ(SpeedTruth(*sim).size(),
            2u + SampleStore::kCapacity + 1u);  // proof, trial, store, one more
  EXPECT_TRUE(errors.empty());
}

// Nothing on the line answers at any speed: one clear line, the port closed.
TEST_F(Elm327RunTest, SilentLineEndsTheSearchWithTheSpeedsTried) {
  PseudoTerminal pty;
  ChooseDevice(pty.SlavePath());
  Click("btConn");
  ASSERT_TRUE(WaitForLine("Essai à 500000 bauds...", kFindMs));
  ASSERT_TRUE(RunUntil([&] { return Phase() == LinkPhase::kIdle; }, kFindMs));
  EXPECT_TRUE(
      Logged("Aucune interface trouvée (essayé à 9600, 38400, 115200, 57600, 19200, 230400, "
             "500000 bauds) : vérifiez le port choisi, le branchement de l'interface et que le "
             "contact est mis."));
  EXPECT_EQ(LogLines().back(), "Fermeture du port...");
  EXPECT_TRUE(Control("btConn")->isEnabled());
  EXPECT_FALSE(Control("btDisco")->isEnabled());
}

// The manual command box's own text "atz" resets the chip, ready or
// observing, back to its default speed: the line follows it there, it is
// set up and raised again, and a capture then records a pull.
TEST_F(Elm327RunTest, ManualResetWhileReadyAndWhileObservingThenAPull) {
  auto sim = StartElm327({"--baud", "38400"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  const auto proofs = [&] { return LogLines().count("Connection fonctionnelle."); };
  Click("btMCmd");  // its box holds "atz"
  ASSERT_TRUE(RunUntil([&] { return proofs() == 2; }, kFindMs));
  Click("btObs");
  ASSERT_TRUE(RunUntil([&] { return form.Logic().counters().speedAnswers >= 10; }, 10000));
  Click("btMCmd");
  ASSERT_TRUE(RunUntil([&] { return proofs() == 3; }, kFindMs));
  EXPECT_EQ(LogLines().count("Octets illisibles à 500000 bauds : l'interface est revenue à "
                             "38400 bauds, nouvelle configuration."),
            2);
  EXPECT_EQ(LogLines().count("Liaison portée à 500000 bauds."), 3);
  ASSERT_TRUE(Record(150));
  EXPECT_GE(store.sampleCount, 150);
  EXPECT_FALSE(Logged("Réponse invalide."));
}

// The chip loses one prompt in the middle of a capture: the deadline says
// so, takes the answer that came, and the capture goes on with every answer.
TEST_F(Elm327RunTest, LostPromptIsNamedAndTheCaptureGoesOn) {
  auto sim =
      StartElm327({"--baud", "115200", "--scenario", "lost-prompt", "--lost-prompt-after", "40"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  ASSERT_TRUE(Record(150));
  EXPECT_EQ(LogLines().filter("réponse prise sans elle.").size(), 1);
  EXPECT_FALSE(Logged("Réponse invalide."));
  ExpectTruthRun(*sim);
}

// A chip that takes 96 % of the 1000 ms deadline for every engine-speed
// request is slow, not silent: set up, then polled, without a word of silence.
TEST_F(Elm327RunTest, ChipAnsweringJustInsideTheDeadlineIsNeverTakenAsSilent) {
  const std::string script = TempPath("slow.txt");
  std::ofstream(script) << "010C1 | 960\n";
  auto sim = StartElm327({"--script", script});
  ASSERT_TRUE(Find(sim->DevicePath()));
  ASSERT_TRUE(Record(8));
  EXPECT_TRUE(LogLines().filter("Pas de réponse de l'interface à").isEmpty());
  EXPECT_FALSE(Logged("Echec de l'initialisation."));
  ExpectTruthRun(*sim);
}

// A chip that answers once 1.2 s late, past the deadline: that answer is
// dropped when it comes, no request ever reaches the chip while it is busy
// (one request in flight), and every stored speed is its own request's.
TEST_F(Elm327RunTest, AnswerOnceLatePastTheDeadlineIsDroppedAndTheLineStaysInStep) {
  auto sim = StartElm327({"--late-answer", "30"});
  ASSERT_TRUE(Find(sim->DevicePath()));
  ASSERT_TRUE(Record(150));
  EXPECT_EQ(LogLines().filter("arrivée après son délai : ignorée.").size(), 1);
  sim->Stop();
  std::vector<int> truth;
  int late = 0;
  for (const TruthRecord& r : sim->Truth()) {
    EXPECT_NE(r.note, "interrupted") << "a request reached the busy chip at " << r.requestEndUs;
    late += r.note == "late";
    if (r.rpm >= 0 && r.note != "late") truth.push_back(static_cast<int>(std::floor(r.rpm)));
  }
  EXPECT_EQ(late, 1);
  ExpectTruthRun(truth);
  EXPECT_FALSE(Logged("Réponse invalide."));
}

}  // namespace
