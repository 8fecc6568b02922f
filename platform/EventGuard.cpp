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

}  // namespace

void EventGuard::SetReporter(Reporter reporter) {
  CurrentReporter() = reporter ? std::move(reporter) : Reporter(ShowErrorBox);
}

bool EventGuard::Run(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    CurrentReporter()(e.what());
  } catch (...) {
    CurrentReporter()("Erreur inconnue");
  }
  return false;
}

std::string EventGuard::BoxText(const std::string& message) {
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}
