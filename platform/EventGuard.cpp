#include "platform/EventGuard.h"

#include <exception>
#include <utility>

#include "platform/MessageBoxes.h"

namespace {

void ShowErrorBox(const std::string& message) {
  MessageBoxes::ShowError(EventGuard::BoxText(message));
}

EventGuard::Reporter& CurrentReporter() {
  static EventGuard::Reporter reporter = ShowErrorBox;
  return reporter;
}

EventGuard::Reporter& CurrentLog() {
  static EventGuard::Reporter log;
  return log;
}

void Report(const std::string& message) {
  if (CurrentLog()) CurrentLog()(EventGuard::LogLine(message));
  CurrentReporter()(message);
}

}  // namespace

void EventGuard::SetReporter(Reporter reporter) {
  CurrentReporter() = reporter ? std::move(reporter) : Reporter(ShowErrorBox);
}

void EventGuard::SetLog(Reporter log) {
  CurrentLog() = std::move(log);
}

bool EventGuard::Run(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("Erreur inconnue");
  }
  return false;
}

std::string EventGuard::BoxText(const std::string& message) {
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}

std::string EventGuard::LogLine(const std::string& message) {
  std::string line = BoxText(message);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}
