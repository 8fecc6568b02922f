#pragma once

// Runs build/obd-sim as a separate process on a pseudo-terminal (or on
// TCP with --tcp), for whole runs through the real serial port.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PtyNumberHold.h"

extern char** environ;

// One exchange of the simulator's ground truth.
struct TruthRecord {
  long long requestEndUs = 0;
  long long promptUs = 0;
  double rpm = -1.0;  // the encoded engine speed (raw / 4); -1 when none
  std::string command;
  std::string note;
  // The other channels the answer carried: vehicle speed (km/h), throttle
  // (%), intake air (°C), barometric pressure (kPa), coolant (°C).
  std::optional<double> speedKmh, throttlePct, intakeAirC, baroKpa, coolantC;
  std::optional<double> wheelKw;  // the car's power at the wheels (0 outside the pulls)
};

// Reads from fd until `until` has come, the other side closed, or the time is up.
inline std::string ReadUntil(int fd, std::string_view until, int timeoutMs = 3000) {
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

class SimProcess {
 public:
  // Starts the simulator with these options; its truth goes to truthPath.
  SimProcess(const std::string& simulatorPath, const std::vector<std::string>& options,
             const std::string& truthPath = {})
      : truthPath_(truthPath) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args{simulatorPath};
    args.insert(args.end(), options.begin(), options.end());
    if (!truthPath.empty()) {
      args.push_back("--truth");
      args.push_back(truthPath);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + simulatorPath);
    stdout_ = ::fdopen(out[0], "r");
    char line[512] = {};
    if (stdout_ == nullptr || std::fgets(line, sizeof line, stdout_) == nullptr) {
      throw std::runtime_error("the simulator printed no device path");
    }
    devicePath_ = line;
    while (!devicePath_.empty() && (devicePath_.back() == '\n' || devicePath_.back() == '\r')) {
      devicePath_.pop_back();
    }
    HoldPtyNumber(devicePath_);
  }
  ~SimProcess() {
    Stop();
    if (stdout_ != nullptr) std::fclose(stdout_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The pseudo-terminal's path, or 127.0.0.1:PORT when serving on TCP.
  const std::string& DevicePath() const { return devicePath_; }
  int TcpPort() const { return std::stoi(devicePath_.substr(devicePath_.rfind(':') + 1)); }

  // Stops the simulator cleanly; returns its exit status.
  int Stop() {
    if (pid_ <= 0) return exitStatus_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus_;
  }

  // The exchanges recorded so far (complete once the simulator has stopped).
  std::vector<TruthRecord> Truth() const {
    std::vector<TruthRecord> records;
    std::ifstream in(truthPath_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      TruthRecord r;
      std::string f;
      std::getline(fields, f, ';');
      if (f.empty() || !std::isdigit(static_cast<unsigned char>(f[0]))) continue;  // header
      r.requestEndUs = std::stoll(f);
      std::getline(fields, f, ';');
      r.promptUs = f.empty() ? 0 : std::stoll(f);
      std::getline(fields, f, ';');
      r.rpm = f.empty() ? -1.0 : std::stod(f);
      std::getline(fields, r.command, ';');
      std::getline(fields, r.note, ';');
      for (std::optional<double>* channel :
           {&r.speedKmh, &r.throttlePct, &r.intakeAirC, &r.baroKpa, &r.coolantC, &r.wheelKw}) {
        std::getline(fields, f, ';');
        if (!f.empty()) *channel = std::stod(f);
      }
      records.push_back(r);
    }
    return records;
  }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  FILE* stdout_ = nullptr;
  std::string devicePath_;
  std::string truthPath_;
};
