#include "bench/BareClient.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <stdexcept>

#include "bench/Monotonic.h"
#include "sim/wire/SerialSpeeds.h"

namespace {

speed_t Speed(int baudRate) {
  const std::optional<speed_t> speed = serial_speeds::TermiosSpeed(baudRate);
  if (!speed) throw std::invalid_argument("no serial speed for " + std::to_string(baudRate));
  return *speed;
}

int OpenRaw(const std::string& path, int baudRate) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetspeed(&t, Speed(baudRate));
  // A read waits for one byte, or gives up after two seconds of silence.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 20;
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

void Write(int fd, const std::string& text) {
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("write failed");
  }
}

// Reads until the prompt; the answer goes to `answer`, the read's time is returned.
std::int64_t ReadToPrompt(int fd, std::string& answer) {
  answer.clear();
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) throw std::runtime_error("the simulator fell silent");
    const std::int64_t readUs = Monotonic::NowUs();
    answer.append(buffer, static_cast<std::size_t>(n));
    if (answer.find('>') != std::string::npos) return readUs;
  }
}

// Reads until the text holds that ending.
void ReadUntil(int fd, std::string_view ending) {
  std::string text;
  char buffer[256];
  while (text.find(ending) == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) throw std::runtime_error("the simulator fell silent in the speed change");
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The chip's handshake: "OK" at the old speed, the line switched, its
// identity at the new one, CR, "OK" and the prompt.
void Raise(int fd, const PollScript& script) {
  Write(fd, script.raise);
  ReadUntil(fd, "OK\r");
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfsetspeed(&t, Speed(script.raisedBaudRate));
  ::tcsetattr(fd, TCSANOW, &t);
  ReadUntil(fd, "\r");
  Write(fd, "\r");
  std::string answer;
  ReadToPrompt(fd, answer);
  if (answer.find("OK") == std::string::npos) throw std::runtime_error("the speed change failed");
}

// The engine speed of "41 0C A B" with or without spaces, or -1.
float Rpm(const std::string& answer) {
  std::string packed;
  for (char c : answer) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      packed += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  const std::size_t at = packed.find("410C");
  if (at == std::string::npos || packed.size() < at + 8) return -1.0f;
  return static_cast<float>(std::stoi(packed.substr(at + 4, 4), nullptr, 16) / 4);
}

}  // namespace

RecordedRun BareClient::Poll(const std::string& devicePath, const PollScript& script, int samples) {
  const int fd = OpenRaw(devicePath, script.baudRate);
  std::string answer;
  for (const std::string& command : script.setUp) {
    Write(fd, command);
    ReadToPrompt(fd, answer);
  }
  if (!script.raise.empty()) Raise(fd, script);
  RecordedRun run;
  run.samples.reserve(static_cast<std::size_t>(samples));
  run.captureStartUs = Monotonic::NowUs();
  Write(fd, script.firstRequest);
  for (int i = 0; i < samples; ++i) {
    const std::int64_t readUs = ReadToPrompt(fd, answer);
    if (i + 1 < samples) Write(fd, script.repeatRequest);
    const float seconds =
        static_cast<float>(static_cast<double>(readUs - run.captureStartUs) / 1e6);
    run.samples.push_back({seconds, Rpm(answer)});
  }
  ::close(fd);
  return run;
}
