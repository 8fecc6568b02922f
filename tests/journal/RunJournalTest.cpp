// A capture's journal: its file, its lines, its end, and what a folder or a
// disk that fails does to it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "Fakes.h"
#include "journal/JournalFormat.h"
#include "journal/RunJournal.h"
#include "journal/RunReader.h"

namespace {

namespace fs = std::filesystem;

// 21 December 2026 at 14:03:22.517, local time.
constexpr double kStart = 46377.0 + (14 * 3600 + 3 * 60 + 22.517) / 86400.0;

std::string TemporaryFolder() {
  char pattern[] = "/tmp/run-journal-XXXXXX";
  return mkdtemp(pattern);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunJournalTest : public testing::Test {
 protected:
  RunJournalTest() {
    // A zone three hours behind UTC, all year round.
    setenv("TZ", "<-03>3", 1);
    tzset();
  }
  ~RunJournalTest() override { fs::remove_all(dir_); }

  void Record(float time, float rpm) {
    store.samples[static_cast<std::size_t>(store.sampleCount)] = {time, rpm};
    ++store.sampleCount;
  }
  void Restart() { store.sampleCount = 0; }

  const std::string dir_ = TemporaryFolder();
  const std::string runs = dir_ + "/OBD2Vantrel/runs";
  FakeSessionLog log;
  const LinkFacts link{FoundInterface{"ELM327 v2.1", 38400},
                       "EOBD",
                       "ISO 15765-4 (CAN 11/500)",
                       LinkSetup::kReady,
                       {}};
  SampleStore store;
  RunJournal journal{store, runs, "OBD2Vantrel B1.0", log};
};

// A link recording channels: the journal follows each exchange the channel
// store gains, the samples being those with an engine speed.
class ChannelJournalTest : public RunJournalTest {
 protected:
  void Exchange(float time, const ChannelValues& values) {
    if (values.engineSpeed) Record(time, static_cast<float>(*values.engineSpeed));
    channels->rows[static_cast<std::size_t>(channels->rowCount++)] = {time, values};
  }

  std::unique_ptr<ChannelStore> channels = std::make_unique<ChannelStore>();
  LinkFacts channelLink{link.interface, link.standard, link.protocol, LinkSetup::kReady,
                        RecordedChannels{true, true, false, true, false}};
  RunJournal channelJournal{store, runs, "OBD2Vantrel B1.0", log, channels.get()};
};

TEST_F(RunJournalTest, CaptureIsWrittenWithItsHeaderSamplesAndEnd) {
  journal.Begin(kStart, link);
  EXPECT_EQ(journal.path(), runs + "/2026-12-21_14-03-22.obdrun");
  Record(0.052f, 1000.0f);
  Record(0.104f, 1012.0f);
  journal.Follow();
  Record(0.156f, 1030.0f);
  journal.End(CaptureEnd::kStop);
  EXPECT_EQ(Contents(journal.path()),
            "# OBD2Vantrel run, format 1\n"
            "# program: OBD2Vantrel B1.0\n"
            "# interface: ELM327 v2.1 (38400 bauds)\n"
            "# standard: EOBD\n"
            "# protocol: ISO 15765-4 (CAN 11/500)\n"
            "# start: 2026-12-21T14:03:22.517-03:00\n# time: continuous\n"
            "0.052;1000\n"
            "0.104;1012\n"
            "0.156;1030\n"
            "# end: 3 samples, stop\n");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ChannelJournalTest, ExchangesAreWrittenAsFormat2WithTheLinksColumns) {
  channelJournal.Begin(kStart, channelLink);
  Exchange(0.052f, {1000, 31, 12.5, {}, 101, {}});
  Exchange(0.071f, {{}, {}, {}, {}, 100, {}});  // no engine speed in that exchange
  channelJournal.Follow();
  Exchange(0.104f, {1012, {}, {}, 21, {}, 90});  // channels the header does not list
  channelJournal.End(CaptureEnd::kStop);
  const std::string text = Contents(channelJournal.path());
  EXPECT_EQ(text,
            "# OBD2Vantrel run, format 2\n"
            "# program: OBD2Vantrel B1.0\n"
            "# interface: ELM327 v2.1 (38400 bauds)\n"
            "# standard: EOBD\n"
            "# protocol: ISO 15765-4 (CAN 11/500)\n"
            "# start: 2026-12-21T14:03:22.517-03:00\n# time: continuous\n"
            "# channels: time s;rpm;speed km/h;throttle %;baro kPa\n"
            "0.052;1000;31;12.5;101\n"
            "0.071;;;;100\n"
            "0.104;1012;;;\n"
            "# end: 2 samples, stop\n");
  const RunRead read = ReadRun(text);
  ASSERT_FALSE(read.fault);
  EXPECT_EQ(read.samples.size(), 2u);
  ASSERT_EQ(read.channels.size(), 3u);
  EXPECT_EQ(read.channels[1].values.baro, 100);
  EXPECT_FALSE(read.channels[1].values.engineSpeed);
}

// A link without channels besides engine speed, or a journal given no
// channel store, writes format 1 as before.
TEST_F(ChannelJournalTest, EngineSpeedAloneStaysFormat1) {
  for (const auto& [facts, what] :
       {std::pair{link, "link without channels"},
        std::pair{LinkFacts{link.interface, link.standard, link.protocol, LinkSetup::kReady,
                            RecordedChannels{}},
                  "none supported"}}) {
    Restart();
    channels->rowCount = 0;
    channelJournal.Begin(kStart, facts);
    Exchange(0.05f, {900, {}, {}, {}, {}, {}});
    channelJournal.End(CaptureEnd::kStop);
    EXPECT_TRUE(Contents(channelJournal.path()).ends_with("\n0.05;900\n# end: 1 samples, stop\n"))
        << what;
    EXPECT_TRUE(Contents(channelJournal.path()).starts_with("# OBD2Vantrel run, format 1\n"))
        << what;
  }
  Restart();
  journal.Begin(kStart, channelLink);
  Record(0.05f, 900.0f);
  journal.End(CaptureEnd::kStop);
  EXPECT_TRUE(Contents(journal.path()).starts_with("# OBD2Vantrel run, format 1\n"));
}

TEST_F(RunJournalTest, SamplesReachTheDiskWhileTheCaptureRuns) {
  journal.Begin(kStart, link);
  Record(0.052f, 1000.0f);
  journal.Follow();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Contents(journal.path()).ends_with("0.052;1000\n") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(Contents(journal.path())
                  .ends_with("# start: 2026-12-21T14:03:22.517-03:00\n# time: continuous\n"
                             "0.052;1000\n"));
  const RunRead read = ReadRunFile(journal.path());  // opens without its end line
  EXPECT_FALSE(read.fault);
  EXPECT_EQ(read.samples.size(), 1u);
}

// Two captures started within the same second, and a second "Démarrer"
// during a capture: the first journal is ended, never replaced.
TEST_F(RunJournalTest, NewCaptureEndsTheLastAndTakesANameOfItsOwn) {
  journal.Begin(kStart, link);
  Record(0.05f, 900.0f);
  journal.Follow();
  const std::string first = journal.path();
  Restart();
  journal.Begin(kStart + 0.4 / 86400.0, link);
  EXPECT_EQ(journal.path(), runs + "/2026-12-21_14-03-22-2.obdrun");
  Record(0.06f, 950.0f);
  journal.End(CaptureEnd::kFull);
  EXPECT_TRUE(Contents(first).ends_with("0.05;900\n# end: 1 samples, stop\n"));
  EXPECT_TRUE(Contents(journal.path()).ends_with("0.06;950\n# end: 1 samples, full\n"));
}

// Reconnected with the capture still on ("Observer" again): the samples go
// on in the same journal, whose end line moves after them.
TEST_F(RunJournalTest, CaptureGoingOnAfterTheLinkWasLostContinuesTheJournal) {
  journal.Begin(kStart, link);
  Record(0.05f, 900.0f);
  journal.End(CaptureEnd::kLost);
  EXPECT_TRUE(Contents(journal.path()).ends_with("0.05;900\n# end: 1 samples, lost\n"));
  journal.End(CaptureEnd::kClosed);  // the disconnect after the loss: already ended
  EXPECT_TRUE(Contents(journal.path()).ends_with("# end: 1 samples, lost\n"));
  Record(7.5f, 2000.0f);
  journal.Follow();
  Record(7.55f, 2100.0f);
  journal.End(CaptureEnd::kStop);
  EXPECT_TRUE(Contents(journal.path())
                  .ends_with("0.05;900\n7.5;2000\n7.55;2100\n# end: 3 samples, stop\n"));
}

TEST_F(RunJournalTest, StoreFilledFromElsewhereIsNotFollowed) {
  journal.Begin(kStart, link);
  Record(0.05f, 900.0f);
  journal.End(CaptureEnd::kStop);
  const std::string kept = Contents(journal.path());
  journal.Forget();  // a run opened into the store
  Record(0.1f, 950.0f);
  journal.Follow();
  journal.End(CaptureEnd::kStop);
  EXPECT_EQ(Contents(journal.path()), kept);
}

TEST_F(RunJournalTest, FolderThatCannotBeWrittenIsSaidOnceAndTheCaptureGoesOn) {
  std::ofstream(dir_ + "/file") << "not a folder";
  RunJournal blocked(store, dir_ + "/file/runs", "OBD2Vantrel B1.0", log);
  blocked.Begin(kStart, link);
  Record(0.05f, 900.0f);
  blocked.Follow();
  blocked.End(CaptureEnd::kStop);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Les captures ne peuvent pas être enregistrées dans " + dir_ +
                              "/file/runs : Not a directory ; la capture continue en mémoire.");
  EXPECT_EQ(blocked.path(), "");
  EXPECT_EQ(store.sampleCount, 1);
}

TEST_F(RunJournalTest, NoFolderNoJournal) {
  RunJournal none(store, "", "OBD2Vantrel B1.0", log);
  none.Begin(kStart, link);
  Record(0.05f, 900.0f);
  none.End(CaptureEnd::kStop);
  EXPECT_EQ(none.path(), "");
  EXPECT_TRUE(log.lines.empty());
}

// A run opened into the store after the capture ended, whether the journal
// is told or not: the ended file is never written again, and still opens.
TEST_F(RunJournalTest, EndedJournalIsNeverWrittenAgainForAnotherRunInTheStore) {
  for (const bool forgotten : {true, false}) {
    Restart();
    journal.Begin(kStart, link);
    Record(0.05f, 1726.0f);
    Record(0.1f, 1726.0f);
    Record(0.15f, 1726.0f);
    journal.End(CaptureEnd::kStop);
    const std::string kept = Contents(journal.path());
    Restart();  // an export of five samples opened
    for (int i = 0; i < 5; ++i) Record(0.5f * static_cast<float>(i), 7300.0f + 100.0f * i);
    if (forgotten) journal.Forget();
    journal.Follow();
    journal.End(CaptureEnd::kStop);
    EXPECT_EQ(Contents(journal.path()), kept) << forgotten;
    const RunRead read = ReadRunFile(journal.path());
    EXPECT_FALSE(read.fault) << forgotten;
    EXPECT_EQ(read.samples.size(), 3u) << forgotten;
  }
}

// The file leaves the runs folder during the capture (the folder removed or
// renamed, the file removed): one line, and the run is written anew under
// its name, seen at the end or by a write while the capture goes on.
TEST_F(RunJournalTest, FileGoneFromTheRunsFolderIsWrittenAnew) {
  struct Case {
    const char* what;
    void (*remove)(const std::string& runs, const std::string& file);
    bool noticedWhileGoingOn;
  };
  const Case cases[] = {
      {"folder removed", [](const std::string& r, const std::string&) { fs::remove_all(r); },
       false},
      {"folder removed, going on",
       [](const std::string& r, const std::string&) { fs::remove_all(r); }, true},
      {"folder renamed",
       [](const std::string& r, const std::string&) { fs::rename(r, r + "-old"); }, true},
      {"file removed", [](const std::string&, const std::string& f) { fs::remove(f); }, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ + "/OBD2Vantrel");
    log.lines.clear();
    Restart();
    journal.Begin(kStart, link);
    const std::string path = journal.path();
    Record(0.05f, 900.0f);
    journal.Follow();
    c.remove(runs, path);
    std::string samples = "0.05;900\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      const float time = 0.05f * static_cast<float>(store.sampleCount + 1);
      Record(time, 1000.0f);
      samples +=
          journal::SampleLine(store.samples[static_cast<std::size_t>(store.sampleCount - 1)]);
      journal.Follow();
      if (c.noticedWhileGoingOn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (c.noticedWhileGoingOn && log.lines.empty() &&
             std::chrono::steady_clock::now() < deadline);
    journal.End(CaptureEnd::kStop);
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.lines[0], "Le fichier " + path +
                                " a disparu du dossier des captures : la capture y est écrite à "
                                "nouveau.")
        << c.what;
    EXPECT_EQ(journal.path(), path) << c.what;
    const std::string text = Contents(path);
    EXPECT_TRUE(text.starts_with("# OBD2Vantrel run, format 1\n")) << c.what;
    EXPECT_TRUE(text.ends_with("# start: 2026-12-21T14:03:22.517-03:00\n# time: continuous\n" +
                               samples + "# end: " + std::to_string(store.sampleCount) +
                               " samples, stop\n"))
        << c.what << "\n"
        << text;
    EXPECT_FALSE(ReadRunFile(path).fault) << c.what;
  }
}

// However it ends, a capture without a sample leaves nothing in the runs
// folder; one that goes on after the loss is written whole.
TEST_F(RunJournalTest, CaptureWithoutASampleLeavesNoFile) {
  for (const CaptureEnd end : {CaptureEnd::kStop, CaptureEnd::kLost, CaptureEnd::kClosed}) {
    Restart();
    journal.Begin(kStart, link);
    journal.End(end);
    EXPECT_EQ(journal.path(), "");
    EXPECT_TRUE(fs::is_empty(runs)) << journal::EndName(end);
  }
  journal.Begin(kStart, link);
  journal.End(CaptureEnd::kLost);
  Record(7.5f, 2000.0f);
  journal.Follow();
  journal.End(CaptureEnd::kStop);
  EXPECT_EQ(journal.path(), runs + "/2026-12-21_14-03-22.obdrun");
  EXPECT_TRUE(
      Contents(journal.path())
          .ends_with("# start: 2026-12-21T14:03:22.517-03:00\n# time: continuous\n7.5;2000\n"
                     "# end: 1 samples, stop\n"));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
