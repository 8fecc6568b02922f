#pragma once

// Recording fakes of the small interfaces the logic acts through.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Alarm.h"
#include "common/Canvas.h"
#include "common/Clock.h"
#include "common/CommandSender.h"
#include "common/SelectionFrame.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"
#include "common/SessionView.h"
#include "link/PollReflex.h"
#include "link/SerialPort.h"

class FakeSessionLog : public SessionLog {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Records what the logic shows.
class FakeSessionView : public SessionView {
 public:
  void ShowPhase(LinkPhase shown) override {
    phase = shown;
    lost = false;
  }
  void ShowLinkForced() override { forced = true; }
  void ShowLinkLost() override { lost = true; }
  void AllowSelection() override { selectionAllowed = true; }
  void AllowExport() override { exportAllowed = true; }
  void ForbidExport() override { exportAllowed = false; }
  void ShowInterval(std::string_view text) override { interval = text; }
  void ShowEngineSpeed(int shown) override { rpm = shown; }
  void ShowEngineSpeedScale(int shown) override { fullScaleRpm = shown; }
  void ShowLiveChannels(const LiveChannels& shown) override {
    live = shown;
    ++liveShown;
  }
  void ShowControlFigures(const ControlFigures& shown) override { figures = shown; }
  void ShowThroughputScale(std::string_view label) override { throughputScale = label; }
  void ShowRecording(bool on) override { recording = on; }
  void SetTicking(bool on) override { ticking = on; }
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (onMessage) onMessage();
  }

  // The link proved, as the lamp and the acquisition buttons show it.
  bool Proved() const {
    return forced || (phase != LinkPhase::kIdle && phase != LinkPhase::kConnecting);
  }
  bool Connected() const { return forced || phase != LinkPhase::kIdle; }

  LinkPhase phase = LinkPhase::kIdle;
  bool forced = false;
  bool lost = false;  // the link shown lost until the next phase
  bool selectionAllowed = false;
  bool exportAllowed = false;
  std::string interval;
  int rpm = -1;  // none shown yet
  int fullScaleRpm = 7000;
  LiveChannels live;  // the last vehicle speed and throttle shown
  int liveShown = 0;  // how many times they were shown
  ControlFigures figures;
  std::string throughputScale;
  bool recording = false;
  bool ticking = false;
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
  bool HasLineSpeed() const override { return lineSpeed; }
  void WriteStr(std::string_view text) override {
    if (failWrite) throw PortError("WriteFile function failed");
    written += text;
    writes.emplace_back(text);
    if (onWrite) onWrite(text);
  }
  void ArmRepeat(const RepeatShape& shape) override { reflex.Arm(shape); }
  void DisarmRepeat() override { reflex.Disarm(); }

  // One wake-up of the port with these bytes, in the platform's order; the
  // reflex writes as a port reading on its own thread does.
  void Receive(std::string_view bytes, bool lineError = false) {
    if (lineError) events->LineError();
    if (bytes.empty()) return;
    Deliver(bytes, ReadOnLine(bytes));
  }
  // The two halves of Receive, for a test that lets the reading thread run
  // ahead of the window's: what the reading thread does with the bytes...
  PromptRead ReadOnLine(std::string_view bytes) {
    PromptRead read;
    if (const std::optional<std::string> request = reflex.Read(bytes); request && !failWrite) {
      written += *request;
      writes.push_back(*request);
      read.requestSent = *request;
    }
    return read;
  }
  // ...and the window's thread handling them afterwards.
  void Deliver(std::string_view bytes, const PromptRead& read) {
    events->BytesReceived(bytes);
    if (bytes.find('>') != std::string_view::npos) events->PromptReceived(read);
  }
  // Bytes the reading thread took that wait for the window's thread.
  void ReadAhead(std::string_view bytes) { waiting.emplace_back(bytes, ReadOnLine(bytes)); }
  void DeliverWaiting() override {
    while (!waiting.empty()) {
      const auto [bytes, read] = waiting.front();
      waiting.pop_front();
      Deliver(bytes, read);
    }
  }

  SerialPortEvents* events = nullptr;
  bool open = false;
  bool failOpen = false;
  bool failWrite = false;
  bool lineSpeed = true;  // false: a network link
  std::string openedName;
  int baudRate = 0;
  std::vector<int> baudRates;  // every change of speed while open
  std::string written;
  std::vector<std::string> writes;
  std::function<void(std::string_view)> onWrite;  // each write of the window's thread
  std::deque<std::pair<std::string, PromptRead>> waiting;
  PollReflex reflex;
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
  bool MayRaiseSpeed() const override { return mayRaise; }
  bool TakesLineSpeed(int baudRate) const override { return fastest == 0 || baudRate <= fastest; }

  std::string sent;
  std::vector<int> speeds;
  int speed = 9600;
  bool hasSpeed = true;   // false: a network connection
  bool mayRaise = false;  // the interface may be asked a higher speed
  int fastest = 0;        // the highest speed the device takes; 0: any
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
