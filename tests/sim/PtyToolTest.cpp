#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Reads from fd until `until` has come or the time is up.
std::string ReadUntil(int fd, std::string_view until, int timeoutMs = 3000) {
  std::string got;
  while (got.find(until) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// elm323-sim started with the given options, its standard output piped.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), ELM323_SIM_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ELM323_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdout_ = out[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
  }
  std::string FirstLine() {
    const std::string line = ReadUntil(stdout_, "\n");
    return line.substr(0, line.find('\n'));
  }
  // Sends SIGTERM; the exit status, or -1 if it did not exit normally.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    return Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
};

int OpenRaw9600(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetspeed(&t, B9600);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

TEST(PtyTool, ServesTheDialogueAndStopsCleanly) {
  const std::string truthPath = testing::TempDir() + "elm323-sim-truth.csv";
  SimProcess sim({"--timing", "link", "--truth", truthPath});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw9600(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "atz\r", 4), 4);
  EXPECT_EQ(ReadUntil(fd, ">"), "atz\r\r\rELM323 v2.0\r\r>");
  ASSERT_EQ(::write(fd, "ate0\r", 5), 5);
  EXPECT_EQ(ReadUntil(fd, ">"), "ate0\rOK\r\r>");
  ASSERT_EQ(::write(fd, "010c\r", 5), 5);
  const std::string answer = ReadUntil(fd, ">");
  EXPECT_TRUE(std::regex_match(answer, std::regex("BUS INIT: ...OK\r41 0C [0-9A-F ]{5}\r\r>")))
      << answer;
  ::close(fd);
  EXPECT_EQ(sim.Terminate(), 0);

  std::ifstream truth(truthPath);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(truth, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "request_end_us;prompt_us;rpm;command;note");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("[0-9]+;[0-9]+;[0-9.]+;010c;"))) << lines[3];
}

TEST(PtyTool, RejectsUnknownOptions) {
  SimProcess sim({"--timing", "instant"});
  ASSERT_TRUE(sim.Started());
  EXPECT_EQ(sim.FirstLine(), "");
  EXPECT_EQ(sim.Wait(), 2);
}

}  // namespace
