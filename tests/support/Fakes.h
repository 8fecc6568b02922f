#pragma once

// Recording fakes of the small interfaces the logic acts through.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/Alarm.h"
#include "common/Canvas.h"
#include "common/Clock.h"
#include "common/CommandSender.h"
#include "common/SelectionFrame.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"
#include "common/WindowControls.h"
#include "link/SerialPort.h"

class FakeSessionLog : public SessionLog {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class FakeWindowControls : public WindowControls {
 public:
  void SetEnabled(Button button, bool on) override { enabled[button] = on; }
  void SetText(Text control, std::string_view text) override { texts[control] = std::string(text); }
  void SetConnectedLamp(bool on) override { lamp = on; }
  void SetTimerRunning(bool running) override { timerRunning = running; }
  void SetThroughput(int percent) override { throughput = percent; }
  void SetGaugeMax(int max) override { gaugeMax = max; }
  void SetGaugePosition(int position) override { gaugePosition = position; }
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (onMessage) onMessage();
  }

  bool IsEnabled(Button b) const {
    auto it = enabled.find(b);
    return it != enabled.end() && it->second;
  }
  std::string TextOf(Text t) const {
    auto it = texts.find(t);
    return it == texts.end() ? std::string() : it->second;
  }

  std::map<Button, bool> enabled;
  std::map<Text, std::string> texts;
  bool lamp = false;
  bool timerRunning = false;
  int throughput = 0;
  int gaugeMax = 700;
  int gaugePosition = 0;
  std::vector<std::string> messages;
  void (*onMessage)() = nullptr;
};

class FakeClock : public Clock {
 public:
  TDateTime Now() const override { return now; }
  std::int64_t SteadyMicroseconds() const override { return steadyUs; }

  // Moves both clocks on by the given seconds.
  void Advance(double seconds) {
    now += seconds / 86400.0;
    steadyUs += static_cast<std::int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
  }

  TDateTime now = 46000.5;  // a day count at noon
  std::int64_t steadyUs = 1000000000;
};

// A port that records what is written and lets a test raise its events.
class FakeSerialPort : public SerialPort {
 public:
  void SetEvents(SerialPortEvents* e) override { events = e; }
  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override {
    if (failOpen) throw PortError("Unable to open com port " + portName);
    open = true;
    openedName = portName;
    baudRate = settings.baudRate;
    if (events) events->Opened();
  }
  void SetBaudRate(int rate) override {
    baudRate = rate;
    baudRates.push_back(rate);
  }
  void Close() override {
    if (!open) return;
    open = false;
    if (events) events->Closed();
  }
  bool IsOpen() const override { return open; }
  void WriteStr(std::string_view text) override {
    if (failWrite) throw PortError("WriteFile function failed");
    written += text;
    writes.emplace_back(text);
  }

  // One wake-up of the port with these bytes, in the platform's order.
  void Receive(std::string_view bytes, bool lineError = false) {
    if (lineError) events->LineError();
    if (bytes.empty()) return;
    events->BytesReceived(bytes);
    if (bytes.find('>') != std::string_view::npos) events->PromptReceived();
  }

  SerialPortEvents* events = nullptr;
  bool open = false;
  bool failOpen = false;
  bool failWrite = false;
  std::string openedName;
  int baudRate = 0;
  std::vector<int> baudRates;  // every change of speed while open
  std::string written;
  std::vector<std::string> writes;
};

// A wait the test ends by ringing it.
class FakeAlarm : public Alarm {
 public:
  void Start(int ms) override {
    running = true;
    milliseconds = ms;
  }
  void Stop() override { running = false; }

  bool running = false;
  int milliseconds = 0;
};

// Records every command sent.
class RecordingSender : public CommandSender {
 public:
  void Send(std::string_view text) override { sent += text; }
  std::string sent;
};

// A line that records what is sent and every change of its speed.
class FakeSerialLine : public SerialLine {
 public:
  void Send(std::string_view text) override { sent += text; }
  void SetLineSpeed(int baudRate) override {
    speed = baudRate;
    speeds.push_back(baudRate);
  }
  bool HasLineSpeed() const override { return hasSpeed; }
  int LineSpeed() const override { return speed; }

  std::string sent;
  std::vector<int> speeds;
  int speed = 9600;
  bool hasSpeed = true;  // false: a network connection
};

class FakeSelectionFrame : public SelectionFrame {
 public:
  int ImageLeft() const override { return imageLeft; }
  int ImageWidth() const override { return imageWidth; }
  int FrameLeft() const override { return frameLeft; }
  void SetFrameLeft(int left) override { frameLeft = left; }
  void SetFrameWidth(int width) override { frameWidth = width; }
  void SetFrameVisible(bool on) override { frameVisible = on; }

  int imageLeft = 153;
  int imageWidth = 551;
  int frameLeft = 312;
  int frameWidth = 50;
  bool frameVisible = false;
};

// A canvas that only counts what is drawn on it.
class CountingCanvas : public Canvas {
 public:
  int Width() const override { return 551; }
  int Height() const override { return 175; }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override { ++lines; }
  void TextOut(int, int, std::string_view) override {}
  void Rectangle(int, int, int, int) override { ++clears; }
  void SetPenColor(PenColor) override {}

  int lines = 0;
  int clears = 0;
};
