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

#include "SimProcess.h"

namespace {

// obd-sim started with the given options, its standard output and error
// piped; it may print nothing.
class ToolProcess {
 public:
  explicit ToolProcess(std::vector<std::string> args, const char* path = OBD_SIM_PATH) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
  }
  ~ToolProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
    if (stderr_ >= 0) ::close(stderr_);
  }
  std::string FirstLine() {
    const std::string line = ReadUntil(stdout_, "\n");
    return line.substr(0, line.find('\n'));
  }
  // What it wrote on its standard error, once it has exited.
  std::string ErrorText() { return ReadUntil(stderr_, "\n"); }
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
  int stderr_ = -1;
};

// The program's side of the line, raw, at that speed.
int OpenRaw(const std::string& path, speed_t speed) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetspeed(&t, speed);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

TEST(PtyTool, ServesTheDialogueAndStopsCleanly) {
  const std::string truthPath = testing::TempDir() + "obd-sim-truth.csv";
  ToolProcess sim({"--timing", "link", "--truth", truthPath});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, B9600);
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
  EXPECT_EQ(lines[0],
            "request_end_us;prompt_us;rpm;command;note;speed_kmh;throttle_pct;intake_air_c;"
            "baro_kpa;coolant_c;wheel_kw");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("[0-9]+;[0-9]+;[0-9.]+;010c;;;;;;;0.00")))
      << lines[3];
}

// The former name still starts the simulator.
TEST(PtyTool, FormerNameServesToo) {
  ToolProcess sim({"--timing", "link"}, OBD_SIM_FORMER_PATH);
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, B9600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ati\r", 4), 4);
  EXPECT_EQ(ReadUntil(fd, ">"), "ati\rELM323 v2.0\r\r>");
  ::close(fd);
  EXPECT_EQ(sim.Terminate(), 0);
}

// The lost-prompt scenario chosen on the command line: the second
// engine-speed answer ends without its prompt, the others with theirs.
TEST(PtyTool, LostPromptScenarioLeavesOutOnePrompt) {
  ToolProcess sim({"--timing", "link", "--scenario", "lost-prompt", "--lost-prompt-after", "2"});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, B9600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ate0\r", 5), 5);
  EXPECT_EQ(ReadUntil(fd, ">"), "ate0\rOK\r\r>");
  ASSERT_EQ(::write(fd, "010c\r", 5), 5);
  EXPECT_NE(ReadUntil(fd, ">").find('>'), std::string::npos);
  ASSERT_EQ(::write(fd, "\r", 1), 1);
  const std::string lost = ReadUntil(fd, ">", 1000);
  EXPECT_TRUE(std::regex_match(lost, std::regex("41 0C [0-9A-F ]{5}\r\r"))) << lost;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(::write(fd, "\r", 1), 1);
    const std::string answer = ReadUntil(fd, ">");
    EXPECT_TRUE(std::regex_match(answer, std::regex("41 0C [0-9A-F ]{5}\r\r>"))) << answer;
  }
  ::close(fd);
  EXPECT_EQ(sim.Terminate(), 0);
}

// A script's rule answers in place of the model, on the real line.
TEST(PtyTool, ScriptAnswersInPlaceOfTheModel) {
  const std::string scriptPath = testing::TempDir() + "obd-sim-script.txt";
  std::ofstream(scriptPath) << "# my clone\nATI -> ELM327 v1.9 | 20\n";
  ToolProcess sim({"--family", "elm327", "--script", scriptPath});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, B38400);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ati\r", 4), 4);
  EXPECT_EQ(ReadUntil(fd, ">"), "ati\rELM327 v1.9\r\r>");
  ASSERT_EQ(::write(fd, "at@1\r", 5), 5);
  EXPECT_EQ(ReadUntil(fd, ">"), "at@1\rOBDII to RS232 Interpreter\r\r>");
  ::close(fd);
  EXPECT_EQ(sim.Terminate(), 0);
}

TEST(PtyTool, WrongScriptIsRefusedWithItsLine) {
  const std::string scriptPath = testing::TempDir() + "obd-sim-wrong-script.txt";
  std::ofstream(scriptPath) << "ATI -> ELM327 v1.9\nATZ soon\n";
  ToolProcess sim({"--family", "elm327", "--script", scriptPath});
  ASSERT_TRUE(sim.Started());
  EXPECT_EQ(sim.FirstLine(), "");
  EXPECT_EQ(sim.Wait(), 2);
  EXPECT_NE(sim.ErrorText().find(scriptPath + ": line 2"), std::string::npos);
}

// An ELM327 at 38400 baud (or 500000, 921600): a program set to its speed
// talks to it; one set to 9600 gets only garbled bytes.
struct SpeedCase {
  const char* chipBaud;
  speed_t hostSpeed;
  bool clean;
};

class Elm327OnPty : public testing::TestWithParam<SpeedCase> {};

TEST_P(Elm327OnPty, BannerOnlyAtTheChipsSpeed) {
  ToolProcess sim({"--family", "elm327", "--baud", GetParam().chipBaud});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, GetParam().hostSpeed);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "atz\r", 4), 4);
  const std::string answer = ReadUntil(fd, "ELM327 v", 2500);
  ::close(fd);
  EXPECT_EQ(answer.find("ELM327 v") != std::string::npos, GetParam().clean) << answer;
  EXPECT_EQ(sim.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(PtyTool, Elm327OnPty,
                         testing::Values(SpeedCase{"38400", B38400, true},
                                         SpeedCase{"38400", B9600, false},
                                         SpeedCase{"500000", B500000, true},
                                         SpeedCase{"921600", B921600, true}));

// The car the options choose, and its truth file with the channels.
TEST(PtyTool, OptionsChooseTheCar) {
  const std::string truthPath = testing::TempDir() + "obd-sim-car-truth.csv";
  ToolProcess sim({"--family", "elm327", "--multi-pid", "refused", "--lacks", "33", "--intake-c",
                   "30", "--baro-kpa", "95", "--truth", truthPath});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
  const int fd = OpenRaw(path, B38400);
  ASSERT_GE(fd, 0);
  const std::vector<std::pair<std::string, std::string>> dialogue = {
      {"ate0\r", "ate0\rOK\r\r>"},   {"0120\r", "SEARCHING...\r41 20 00 00 00 01\r\r>"},
      {"010c0d\r", "7F 01 12\r\r>"}, {"010f\r", "41 0F 46\r\r>"},
      {"0133\r", "NO DATA\r\r>"},
  };
  for (const auto& [request, answer] : dialogue) {
    ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    EXPECT_EQ(ReadUntil(fd, ">"), answer) << request;
  }
  ::close(fd);
  EXPECT_EQ(sim.Terminate(), 0);

  std::ifstream truth(truthPath);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(truth, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("[0-9]+;[0-9]+;;010c0d;refused;;;;;;")))
      << lines[3];
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("[0-9]+;[0-9]+;;010f;;;;30.00;;;")))
      << lines[4];
}

// Command lines refused before anything is served: status 2, nothing on the
// first line, the reason on the standard error.
struct RefusedCase {
  std::vector<std::string> args;
  const char* reason;
};

class RefusedOptions : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOptions, ExitWithTheReason) {
  ToolProcess sim(GetParam().args);
  ASSERT_TRUE(sim.Started());
  EXPECT_EQ(sim.FirstLine(), "");
  EXPECT_EQ(sim.Wait(), 2);
  EXPECT_NE(sim.ErrorText().find(GetParam().reason), std::string::npos) << GetParam().reason;
}

INSTANTIATE_TEST_SUITE_P(
    PtyTool, RefusedOptions,
    testing::Values(
        RefusedCase{{"--timing", "instant"}, "unknown timing"},
        RefusedCase{{"--family", "elm329"}, "unknown family"},
        RefusedCase{{"--variant", "clone"}, "--variant is for --family elm327"},
        RefusedCase{{"--family", "elm327", "--timing", "link"}, "--timing is for --family elm323"},
        RefusedCase{{"--family", "elm327", "--bus", "j1850"}, "unknown bus"},
        RefusedCase{{"--family", "elm327", "--baud", "12345"}, "not a serial speed"},
        RefusedCase{{"--family", "elm327", "--ecus", "3"}, "--ecus takes 1 or 2"},
        RefusedCase{{"--family", "elm327", "--answer-ms", "-1"}, "bad number of milliseconds"},
        RefusedCase{{"--family", "elm327", "--p2-ms", "10"}, "--p2-ms takes 25 or more"},
        RefusedCase{{"--script", "/nonexistent/script"}, "cannot read"},
        RefusedCase{{"--trailing-space"}, "--trailing-space is for --family elm327"},
        RefusedCase{{"--multi-pid", "reversed"}, "--multi-pid is for --family elm327"},
        RefusedCase{{"--family", "elm327", "--multi-pid", "random"}, "unknown --multi-pid"},
        RefusedCase{{"--family", "elm327", "--lacks", "0c"}, "--lacks takes PIDs among"},
        RefusedCase{{"--family", "elm327", "--lacks", "0d,"}, "--lacks takes PIDs among"},
        RefusedCase{{"--family", "elm327", "--lies", "0c"}, "--lies takes PIDs among"},
        RefusedCase{{"--family", "elm327", "--speed-ecu", "abs"}, "--speed-ecu takes engine or"},
        RefusedCase{{"--speed-ecu", "second"}, "--speed-ecu is for --family elm327"},
        RefusedCase{{"--family", "elm327", "--intake-c", "216"}, "--intake-c takes -40 to 215"},
        RefusedCase{{"--family", "elm327", "--baro-kpa", "-1"}, "--baro-kpa takes 0 to 255"},
        RefusedCase{{"--family", "elm327", "--full-throttle-pct", "40"},
                    "--full-throttle-pct takes 50 to 100"},
        RefusedCase{{"--late-answer", "3"}, "--late-answer is for --family elm327"},
        RefusedCase{{"--family", "elm327", "--late-answer", "0"},
                    "--late-answer takes a number from 1"},
        RefusedCase{{"--lost-prompt-after", "0"}, "--lost-prompt-after takes a number from 1"},
        RefusedCase{{"--scenario", "lost"}, "unknown scenario"},
        // TCP: loopback only, and never a name to resolve
        RefusedCase{{"--tcp", "0.0.0.0:35000"}, "loopback address only"},
        RefusedCase{{"--tcp", "localhost:35000"}, "loopback address only"},
        RefusedCase{{"--tcp", "127.0.0.1"}, "needs HOST:PORT"},
        RefusedCase{{"--tcp", "127.0.0.1:65536"}, "bad port"}));

}  // namespace
