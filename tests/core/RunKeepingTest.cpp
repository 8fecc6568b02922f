// Captures kept in their journals as the operations end them, and kept runs
// opened back into the store.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Fakes.h"
#include "core/Obd2Vantrel.h"
#include "journal/RunReader.h"

namespace {

// The bytes 1A F8 make 6904, and an engine speed is sent in quarters of a turn per minute, so this
// answer reads 6904 / 4 = 1726 rpm, the value expected in the journal lines below.
const std::string kSpeed = "41 0C 1A F8\r\r>";

std::string TemporaryFolder() {
  // mkdtemp writes the name it picks over the X's, so the pattern has to be a writable array. The
  // pointer it returns leads into that array and is copied into the string before the array goes.
  char pattern[] = "/tmp/run-keeping-XXXXXX";
  return mkdtemp(pattern);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, since its iterator already equals the end.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The logic over fakes, its runs kept in a folder of its own.
struct KeepingFixture {
  // The default path is built from folder, so folder has to stay declared before runsFolder:
  // members are initialised in the order of their declaration.
  explicit KeepingFixture(std::string runs = {})
      : runsFolder(runs.empty() ? folder + "/runs" : std::move(runs)) {}
  // The body runs before the members are destroyed, so logic still exists when its folder goes. A
  // runs folder named by the test is not removed.
  ~KeepingFixture() { std::filesystem::remove_all(folder); }

  // An ELM327 clone brought to a proved link, as in the log.
  void ProveElm327Link() {
    logic.Connect();
    // The answers have to follow the order of the requests that logic sends while it sets the link
    // up. "?" is how an ELM327 refuses a command it does not know, and the link is proved all the
    // same.
    for (const char* answer :
         {"atz\r\rELM327 v1.5\r\r>", "ate0\rOK\r\r>", "OK\r\r>", "OK\r\r>", "?\r\r>", "OK\r\r>",
          "OK\r\r>", "SEARCHING...\r41 1C 06\r\r>", "AUTO, ISO 15765-4 (CAN 11/500)\r\r>",
          kSpeed.c_str(), kSpeed.c_str()}) {
      port.Receive(answer);
    }
    // A failure here leaves this helper but not the test that called it.
    ASSERT_EQ(logic.phase(), LinkPhase::kReady);
  }
  void Capture(int answers) {
    logic.StartCapture();
    for (int i = 0; i < answers; ++i) {
      // The clock moves before the answer comes, so the first sample is at 0.05 s and not at 0;
      // three answers give 0.05, 0.1 and 0.15.
      clock.Advance(0.05);
      port.Receive(kSpeed);
    }
  }
  std::size_t LinesStartingWith(const std::string& start) const {
    return static_cast<std::size_t>(std::count_if(log.lines.begin(), log.lines.end(),
                                                  [&](auto& l) { return l.starts_with(start); }));
  }
  std::string Write(const char* name, const std::string& text) const {
    const std::string path = folder + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete when its
    // path is returned. Binary mode keeps the line ends as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  const std::string folder = TemporaryFolder();
  const std::string runsFolder;
  FakeSerialPort port;
  FakeSessionLog log;
  FakeSessionView view;
  FakeSelectionFrame frame;
  CountingCanvas canvas;
  FakeClock clock;
  Obd2Vantrel logic{Obd2VantrelEnvironment{port,
                                           log,
                                           view,
                                           frame,
                                           canvas,
                                           clock,
                                           ',',
                                           {},
                                           nullptr,
                                           nullptr,
                                           runsFolder,
                                           "OBD2Vantrel B1.0"}};
  // The scripted set-up reads engine speed alone (format 1 journals).
  bool channelsOff = (logic.SetChannelsWanted(false), true);
};

TEST(RunKeepingTest, JournalNamesTheLinkAndHowTheCaptureEnded) {
  struct Case {
    const char* end;
    void (*act)(KeepingFixture&);
  };
  const Case cases[] = {
      {"stop", [](KeepingFixture& f) { f.logic.StopCapture(); }},
      {"lost", [](KeepingFixture& f) { f.port.events->Lost("device removed"); }},
      {"closed", [](KeepingFixture& f) { f.logic.Disconnect(); }},
      {"closed", [](KeepingFixture& f) { f.logic.Close(); }},
  };
  for (const Case& c : cases) {
    // A new fixture for each case gives each ending its own link, folder and journal.
    KeepingFixture f;
    f.ProveElm327Link();
    f.Capture(3);
    c.act(f);
    const std::string text = Contents(f.logic.journal().path());
    EXPECT_TRUE(
        text.starts_with("# OBD2Vantrel run, format 1\n"
                         "# program: OBD2Vantrel B1.0\n"
                         "# interface: ELM327 v1.5 (9600 bauds)\n"
                         "# standard: EOBD\n"
                         "# protocol: ISO 15765-4 (CAN 11/500)\n"
                         "# start: "))
        << text;
    EXPECT_TRUE(text.ends_with("0.05;1726\n0.1;1726\n0.15;1726\n# end: 3 samples, " +
                               std::string(c.end) + "\n"))
        << text;
  }
}

// A capture left running past the hour, the engine off for most of it: the
// journal's times go on past the hour and the run reopens with them.
TEST(RunKeepingTest, CapturePastTheHourKeepsAJournalThatReopens) {
  KeepingFixture f;
  f.ProveElm327Link();
  f.logic.StartCapture();
  for (const double wait : {1800.3, 1800.05, 0.05, 3600.0, 3600.5}) {
    f.clock.Advance(wait);
    f.port.Receive(kSpeed);
  }
  f.logic.StopCapture();
  const std::string path = f.logic.journal().path();
  EXPECT_TRUE(
      Contents(path).ends_with("# time: continuous\n1800.3;1726\n3600.35;1726\n"
                               "3600.4;1726\n7200.4;1726\n10800.9;1726\n"
                               "# end: 5 samples, stop\n"))
      << Contents(path);
  EXPECT_EQ(f.LinesStartingWith("Capture : 5 échantillons en 9000,6 s"), 1u);

  f.port.Receive(kSpeed);  // the last request's answer
  f.logic.OpenRun(path);
  ASSERT_EQ(f.logic.store().sampleCount, 5);
  EXPECT_EQ(f.logic.store().samples[1].Time, 0.35f);  // the chart's time, within the hour
  EXPECT_EQ(f.logic.store().hours[4], 3);
  EXPECT_EQ(f.log.lines[f.log.lines.size() - 2],
            "Enregistrement ouvert : « " + path +
                " », 5 échantillons en 9000,6 s (0,0 Hz), plus grand écart 3600,500 s.");
}

// The run being recorded cannot be deleted (its journal would be written
// anew at once); the others, and it once stopped, can.
TEST(RunKeepingTest, RunBeingRecordedIsNotToBeDeleted) {
  KeepingFixture f;
  f.ProveElm327Link();
  f.Capture(2);
  f.logic.StopCapture();
  f.port.Receive(kSpeed);
  const std::string earlier = f.logic.journal().path();
  f.clock.Advance(1.0);
  f.Capture(2);
  const std::string recording = f.logic.journal().path();
  ASSERT_NE(recording, earlier);
  const std::size_t lines = f.log.lines.size();
  EXPECT_TRUE(f.logic.MayDeleteRun(earlier));
  const std::string spelled =
      f.runsFolder + "/./" + std::filesystem::path(recording).filename().string();
  for (const std::string& path : {recording, spelled}) {
    EXPECT_FALSE(f.logic.MayDeleteRun(path)) << path;
    EXPECT_EQ(f.log.lines.back(), "Suppression de « " + path +
                                      " » refusée : la capture en cours s'y enregistre "
                                      "(« Stopper » d'abord).");
  }
  EXPECT_EQ(f.log.lines.size(), lines + 2);
  f.logic.StopCapture();
  EXPECT_TRUE(f.logic.MayDeleteRun(recording));
}

// The link's facts belong to their connection: a new one, taken as proved
// without any answer, names no interface.
TEST(RunKeepingTest, JournalNamesOnlyTheLinkOfItsOwnConnection) {
  KeepingFixture f;
  f.ProveElm327Link();
  EXPECT_EQ(f.logic.link().InterfaceText(), "ELM327 v1.5 (9600 bauds)");
  EXPECT_EQ(f.logic.link().setup, LinkSetup::kReady);
  f.logic.Disconnect();
  f.logic.Connect();
  EXPECT_EQ(f.logic.link().InterfaceText(), "");
  f.logic.ForceReady();
  f.Capture(1);
  f.logic.StopCapture();
  EXPECT_NE(Contents(f.logic.journal().path())
                .find("\n# interface: unknown\n# standard: unknown\n# protocol: unknown\n"),
            std::string::npos);
}

TEST(RunKeepingTest, FullStoreEndsTheJournalWithEverySample) {
  KeepingFixture f;
  f.ProveElm327Link();
  // StopCapture is not called: the answer that fills the store ends the capture by itself.
  f.Capture(SampleStore::kCapacity);
  ASSERT_EQ(f.view.messages.size(), 1u);
  EXPECT_TRUE(Contents(f.logic.journal().path()).ends_with("\n# end: 8000 samples, full\n"));
}

TEST(RunKeepingTest, RunsFolderThatCannotBeWrittenLeavesTheCaptureGoingOn) {
  // /dev/null is not a folder, so nothing can be created beneath it, even by root.
  KeepingFixture blocked("/dev/null/runs");
  blocked.ProveElm327Link();
  blocked.Capture(5);
  blocked.logic.StopCapture();
  EXPECT_EQ(blocked.logic.store().sampleCount, 5);
  EXPECT_EQ(blocked.LinesStartingWith("Les captures ne peuvent pas être enregistrées dans "
                                      "/dev/null/runs : "),
            1u);
  EXPECT_EQ(blocked.LinesStartingWith("Capture : 5 échantillons"), 1u);
  EXPECT_TRUE(blocked.view.messages.empty());
}

TEST(RunKeepingTest, OpenedRunFillsTheStoreAsIfJustCaptured) {
  KeepingFixture f;
  f.frame.frameVisible = true;
  const std::string path = f.Write("pull.txt", "0;1000\r\n0,5;4000\r\n1;7500\r\n");
  f.logic.OpenRun(path);
  ASSERT_EQ(f.logic.store().sampleCount, 3);
  EXPECT_EQ(f.logic.store().samples[1].Time, 0.5f);
  EXPECT_EQ(f.logic.store().samples[2].Rpm, 7500.0f);
  ASSERT_GE(f.log.lines.size(), 2u);
  EXPECT_EQ(f.log.lines[f.log.lines.size() - 2],
            "Enregistrement ouvert : « " + path +
                " », 3 échantillons en 1,0 s (2,0 Hz), plus grand écart 0,500 s.");
  // Three samples are too few to tell a pull.
  EXPECT_EQ(f.log.lines.back(),
            "Aucune accélération trouvée : sélectionnez l'intervalle à la main.");
  EXPECT_TRUE(f.view.selectionAllowed);
  EXPECT_FALSE(f.frame.frameVisible);
  EXPECT_EQ(f.canvas.clears, 1);
  EXPECT_EQ(f.view.fullScaleRpm, 8000);  // the speed axis holds 7500 rpm
}

// A format 2 journal reopens with its channels; an export opened after it has none.
TEST(RunKeepingTest, OpenedFormat2JournalBringsItsChannelsBack) {
  KeepingFixture f;
  const std::string journal =
      f.Write("run.obdrun",
              "# OBD2Vantrel run, format 2\n# program: P\n# interface: I\n# standard: S\n"
              "# protocol: C\n# start: 2026-12-21T00:00:00.000+00:00\n"
              "# channels: time s;rpm;speed km/h;throttle %\n"
              "0;1000;12;\n0.5;;;100\n1;4000;;\n# end: 2 samples, stop\n");
  f.logic.OpenRun(journal);
  ASSERT_EQ(f.logic.store().sampleCount, 2);
  const ChannelStore& channels = f.logic.channels();
  ASSERT_EQ(channels.rowCount, 3);
  EXPECT_EQ(channels.rows[0].values.vehicleSpeed, 12);
  EXPECT_EQ(channels.rows[1].Time, 0.5f);
  EXPECT_EQ(channels.rows[1].values.throttle, 100.0);
  EXPECT_FALSE(channels.rows[1].values.engineSpeed);
  f.logic.OpenRun(f.Write("export.txt", "0;1000\r\n0,5;4000\r\n"));
  EXPECT_EQ(f.logic.channels().rowCount, 0);
}

TEST(RunKeepingTest, BadFileOrABusyLinkLeaveEverythingAsItWas) {
  KeepingFixture f;
  f.ProveElm327Link();
  f.Capture(2);
  f.logic.StopCapture();
  f.port.Receive(kSpeed);  // the last request's answer
  f.frame.frameVisible = true;
  const int clears = f.canvas.clears;
  const std::size_t lines = f.log.lines.size();
  // The time falls from 0.5 to 0.4 on the third line. The two good lines before it must not reach
  // the store either.
  const std::string bad = f.Write("bad.txt", "0;1000\r\n0,5;4000\r\n0,4;4100\r\n");
  f.logic.OpenRun(bad);
  ASSERT_EQ(f.log.lines.size(), lines + 1);
  EXPECT_EQ(f.log.lines.back(),
            "Ouverture de « " + bad + " » impossible, ligne 3 : le temps revient en arrière.");

  const std::string good = f.Write("good.txt", "0;1000\r\n");
  f.logic.Observe();
  f.logic.OpenRun(good);
  // One line for the bad file, one for the start of the observation and one for the refusal.
  ASSERT_EQ(f.log.lines.size(), lines + 3);
  EXPECT_EQ(f.log.lines.back(), "Ouverture de « " + good +
                                    " » refusée : arrêtez d'abord l'observation ou la capture "
                                    "(« Stopper »).");
  EXPECT_EQ(f.logic.store().sampleCount, 2);
  EXPECT_EQ(f.logic.store().samples[1].Time, 0.1f);
  EXPECT_TRUE(f.frame.frameVisible);
  EXPECT_EQ(f.canvas.clears, clears);
}

// "Stopper", then other runs opened, longer and shorter than the capture and
// starting earlier than its end: the kept journal stays byte for byte as it
// ended and still opens.
TEST(RunKeepingTest, OpeningRunsAfterACaptureLeavesItsJournalAsItEnded) {
  for (const int captured : {3, 300}) {
    KeepingFixture f;
    f.ProveElm327Link();
    f.Capture(captured);
    f.logic.StopCapture();
    f.port.Receive(kSpeed);  // the last request's answer
    const std::string journal = f.logic.journal().path();
    const std::string kept = Contents(journal);
    ASSERT_TRUE(kept.ends_with("# end: " + std::to_string(captured) + " samples, stop\n"));
    // The first run opened holds more samples than either capture.
    for (const std::string& run :
         {f.Write("long.txt",
                  [] {
                    std::string text;
                    for (int i = 0; i < 400; ++i) text += std::to_string(i) + ";3000\r\n";
                    return text;
                  }()),
          f.Write("five.txt", "0;1000\r\n0,5;4000\r\n1;7500\r\n1,5;7600\r\n2;7700\r\n"),
          f.Write("one.txt", "0;1000\r\n")}) {
      f.logic.OpenRun(run);
      // Summed up, then no pull in any of them (flat, or too few samples).
      ASSERT_GE(f.log.lines.size(), 2u);
      ASSERT_TRUE(
          f.log.lines[f.log.lines.size() - 2].starts_with("Enregistrement ouvert : « " + run))
          << run;
      ASSERT_EQ(f.log.lines.back(),
                "Aucune accélération trouvée : sélectionnez l'intervalle à la main.");
      f.port.Receive(kSpeed);  // an answer after the open
    }
    f.logic.Disconnect();
    EXPECT_EQ(Contents(journal), kept) << captured;
    const RunRead read = ReadRunFile(journal);
    EXPECT_FALSE(read.fault) << captured;
    EXPECT_EQ(static_cast<int>(read.samples.size()), captured);
  }
}

// "Démarrer" then the capture ending before any sample, however it ends:
// no empty run is kept in the runs folder.
TEST(RunKeepingTest, CaptureEndedWithoutASampleKeepsNoFile) {
  const std::pair<const char*, void (*)(KeepingFixture&)> ends[] = {
      {"stop", [](KeepingFixture& f) { f.logic.StopCapture(); }},
      {"lost", [](KeepingFixture& f) { f.port.events->Lost("device removed"); }},
      {"closed", [](KeepingFixture& f) { f.logic.Disconnect(); }},
      {"window closed", [](KeepingFixture& f) { f.logic.Close(); }},
  };
  for (const auto& [what, end] : ends) {
    KeepingFixture f;
    f.ProveElm327Link();
    f.Capture(0);
    end(f);
    EXPECT_EQ(f.logic.journal().path(), "") << what;
    EXPECT_TRUE(!std::filesystem::exists(f.runsFolder) || std::filesystem::is_empty(f.runsFolder))
        << what;
  }
}

}  // namespace
