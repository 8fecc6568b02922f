// The list of kept runs: each run's figures from its file, newest first.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "journal/KeptRuns.h"

namespace {

// Checks ListKeptRuns on small files written into a folder of the test's own, then StartCaption on
// plain strings. The listing tests write journals, whole or faulty, list the folder and compare
// the order and figures of the runs that come back. The folder is named after the process id and
// is removed with the fixture.
class KeptRunsTest : public testing::Test {
 protected:
  KeptRunsTest() { std::filesystem::create_directories(dir); }
  ~KeptRunsTest() override { std::filesystem::remove_all(dir); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // The count goes into the end line as given and is not worked out from samples, so a caller must
  // pass the number of sample lines it wrote.
  static std::string Journal(const std::string& start, const std::string& samples, int count) {
    return "# OBD2Vantrel run, format 1\n# program: OBD2Vantrel B1.0\n"
           "# interface: ELM327 v2.1 (38400 bauds)\n# standard: EOBD\n"
           "# protocol: ISO 15765-4 (CAN 11/500)\n# start: " +
           start + "\n" + samples + "# end: " + std::to_string(count) + " samples, stop\n";
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("keptruns-" + std::to_string(::getpid()));
};

TEST_F(KeptRunsTest, RunsAreListedNewestFirstWithTheirFigures) {
  Write("2026-12-21_14-03-22.obdrun",
        Journal("2026-12-21T14:03:22.517+01:00", "0.5;1000\n1.5;3000\n2.5;6480\n", 3));
  Write("2026-12-22_09-00-00.obdrun", Journal("2026-12-22T09:00:00.000+01:00", "0;900\n", 1));
  // Without the .obdrun extension the file must be left out, hence two runs below and not three.
  Write("notes.txt", "not a run");
  const std::vector<KeptRun> runs = ListKeptRuns(dir.string());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].start, "2026-12-22T09:00:00.000+01:00");
  EXPECT_EQ(runs[0].samples, 1);
  // A single sample spans no time, so there is no interval to divide by and the rate is 0.
  EXPECT_EQ(runs[0].rate, 0.0);
  const KeptRun& older = runs[1];
  EXPECT_EQ(older.interface, "ELM327 v2.1 (38400 bauds)");
  EXPECT_EQ(older.protocol, "ISO 15765-4 (CAN 11/500)");
  EXPECT_EQ(older.samples, 3);
  // From the first sample to the last: 2.5 - 0.5 = 2 s, not the 2.5 s of the last time.
  EXPECT_DOUBLE_EQ(older.seconds, 2.0);
  // The rate counts intervals, not samples: 3 samples make 2 intervals over 2 s, so 1 per second
  // and not 1.5.
  EXPECT_DOUBLE_EQ(older.rate, 1.0);
  EXPECT_EQ(older.highestRpm, 6480);
  EXPECT_FALSE(older.fault);
}

// A file that does not read is still listed, with its fault, so that it can be deleted.
TEST_F(KeptRunsTest, UnreadableRunIsListedWithItsFault) {
  // The second line has a word for its engine speed, and the header has no start line.
  Write("2026-12-23_10-00-00.obdrun", "# OBD2Vantrel run, format 1\n0;abc\n");
  const std::vector<KeptRun> runs = ListKeptRuns(dir.string());
  ASSERT_EQ(runs.size(), 1u);
  // With no start time in the header, the name of the file without its extension stands in for it.
  EXPECT_EQ(runs[0].start, "2026-12-23_10-00-00");
  ASSERT_TRUE(runs[0].fault);
  EXPECT_EQ(runs[0].samples, 0);
}

// A link that did not say its protocol (the ELM323's) leaves it empty, not "unknown".
TEST_F(KeptRunsTest, AProtocolTheLinkDidNotSayIsEmpty) {
  Write("2026-12-24_10-00-00.obdrun",
        "# OBD2Vantrel run, format 1\n# interface: ELM323 (9600 bauds)\n# protocol: unknown\n"
        "0;900\n# end: 1 samples, stop\n");
  const std::vector<KeptRun> runs = ListKeptRuns(dir.string());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].interface, "ELM323 (9600 bauds)");
  EXPECT_EQ(runs[0].protocol, "");
}

TEST_F(KeptRunsTest, MissingFolderListsNothing) {
  EXPECT_TRUE(ListKeptRuns((dir / "missing").string()).empty());
}

TEST(StartCaptionTest, HeaderTimeIsShownAsADateAndATime) {
  // The fraction and the zone are dropped and the hour is kept as written, with no conversion to
  // another zone.
  EXPECT_EQ(StartCaption("2026-12-21T14:03:22.517+01:00"), "21/12/2026 14:03:22");
  // Text that is not a header time, such as the file name given to an unreadable run, comes back
  // unchanged.
  EXPECT_EQ(StartCaption("2026-12-23_10-00-00"), "2026-12-23_10-00-00");
  EXPECT_EQ(StartCaption(""), "");
}

}  // namespace
