#pragma once

// Records a port's events in the order they come; each answer ends at a prompt.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/SerialPort.h"

class RecordingEvents : public SerialPortEvents {
 public:
  void Opened() override { events.push_back("open"); }
  void Closed() override { events.push_back("close"); }
  void BytesReceived(std::string_view bytes) override {
    received += bytes;
    events.push_back("rx");
  }
  void PromptReceived(const PromptRead& read) override {
    prompts.push_back(read);
    events.push_back("flag:" + received);
    answers.push_back(received);
    received.clear();
    if (onFlag) onFlag();
  }
  void LineError() override { events.push_back("error"); }
  void Lost(std::string_view reason) override {
    events.push_back("lost");
    lostReasons.emplace_back(reason);
  }

  std::vector<std::string> events;
  std::vector<std::string> answers;
  std::vector<PromptRead> prompts;
  std::vector<std::string> lostReasons;
  std::string received;
  std::function<void()> onFlag;
};
