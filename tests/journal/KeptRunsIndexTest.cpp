// The runs folder's list kept between listings: a file is read again only
// when it changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "journal/KeptRunsIndex.h"

namespace {

// Checks that a listing reads a run file only when it is new or has changed since the listing
// before. The index is built with a callback that notes the stem of each path in read before
// handing the path to DescribeKeptRun, so List() returns what was read and leaves what was listed
// in runs. Each test has a folder named after the process id, made before it and removed after it.
class KeptRunsIndexTest : public testing::Test {
 protected:
  KeptRunsIndexTest() { std::filesystem::create_directories(dir); }
  ~KeptRunsIndexTest() override { std::filesystem::remove_all(dir); }

  // The one-digit name completes the day of the start time, so "1" starts on 2026-12-21 and a
  // higher digit sorts as newer. Writing a name again replaces the whole file, and another sample
  // count also changes its size.
  void Write(const std::string& name, int samples) {
    std::string text = "# OBD2Vantrel run, format 1\n# start: 2026-12-2" + name + "T09:00:00\n";
    for (int i = 0; i < samples; ++i)
      text += std::to_string(i) + ";" + std::to_string(900 + i) + "\n";
    std::ofstream(dir / (name + ".obdrun"), std::ios::binary) << text;
  }
  // The names of the files read by the listing.
  std::set<std::string> List() {
    // Emptied first, so that the set holds the reads of this listing alone.
    read.clear();
    runs = index.List(dir.string(), stop);
    return read;
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("keptruns-index-" + std::to_string(::getpid()));
  std::set<std::string> read;
  std::atomic<bool> stop{false};
  KeptRunsIndex index{[this](const std::string& path) {
    read.insert(std::filesystem::path(path).stem().string());
    return DescribeKeptRun(path);
  }};
  std::vector<KeptRun> runs;
};

TEST_F(KeptRunsIndexTest, OnlyFilesNewOrChangedAreReadAgain) {
  Write("1", 3);
  Write("2", 4);
  EXPECT_EQ(List(), (std::set<std::string>{"1", "2"}));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].samples, 4);  // newest first

  // Nothing changed on disk, so the callback must not run, yet both runs still come back with
  // their figures.
  EXPECT_EQ(List(), std::set<std::string>{});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].samples, 3);  // as read the first time

  Write("1", 5);  // a run grown meanwhile
  Write("3", 2);  // a run made meanwhile
  EXPECT_EQ(List(), (std::set<std::string>{"1", "3"}));
  ASSERT_EQ(runs.size(), 3u);
  // The order is now 3, 2, 1: the new run first with 2 samples, the grown one last with 5 instead
  // of 3.
  EXPECT_EQ(runs[0].samples, 2);
  EXPECT_EQ(runs[2].samples, 5);

  // A removed file drops out of the list without causing a read of the one that stays.
  std::filesystem::remove(dir / "2.obdrun");
  EXPECT_EQ(List(), std::set<std::string>{});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].samples, 5);
}

TEST_F(KeptRunsIndexTest, AStoppedListingReturnsAtOnceAndTheNextReadsWhatItLeft) {
  for (const char* name : {"1", "2", "3"}) Write(name, 3);
  stop = true;
  EXPECT_EQ(List(), std::set<std::string>{});
  EXPECT_TRUE(runs.empty());
  stop = false;
  EXPECT_EQ(List(), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(runs.size(), 3u);
}

TEST_F(KeptRunsIndexTest, AMissingFolderListsNone) {
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(index.List(dir.string(), stop).empty());
}

}  // namespace
