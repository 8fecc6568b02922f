// The journal file's writing thread: what is posted reaches the file without
// being asked, and a failing device is reported.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "journal/JournalFile.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JournalFileTest : public testing::Test {
 protected:
  JournalFileTest() {
    char pattern[] = "/tmp/journal-file-XXXXXX";
    fd_ = mkstemp(pattern);
    path_ = pattern;
  }
  ~JournalFileTest() override { unlink(path_.c_str()); }

  int fd_;
  std::string path_;
};

TEST_F(JournalFileTest, PostedTextReachesTheFileWhileItStaysOpen) {
  JournalFile file(fd_);
  file.Post("0.1;1000\n");
  file.Post("0.2;1010\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Contents(path_) != "0.1;1000\n0.2;1010\n" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Contents(path_), "0.1;1000\n0.2;1010\n");
  file.Post("# end\n");
  file.Finish();
  EXPECT_EQ(Contents(path_), "0.1;1000\n0.2;1010\n# end\n");
  EXPECT_EQ(file.Error(), 0);
}

TEST_F(JournalFileTest, FullDeviceIsReportedAndNothingMoreIsTried) {
  close(fd_);
  JournalFile file(open("/dev/full", O_WRONLY | O_CLOEXEC));
  file.Post("0.1;1000\n");
  file.Finish();
  EXPECT_EQ(file.Error(), ENOSPC);
}

}  // namespace
