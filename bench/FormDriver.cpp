#include "bench/FormDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <stdexcept>

#include "common/LinkPhase.h"

void FormDriver::Click(const char* button) {
  auto* b = form_.findChild<QPushButton*>(button);
  if (b == nullptr || !b->isEnabled()) throw std::runtime_error(std::string(button) + " unusable");
  b->click();
}

bool FormDriver::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QTimer watchdog;  // wakes the loop so the deadline is noticed
  watchdog.start(100);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void FormDriver::Connect(const std::string& portPath) {
  form_.Logic().SelectPort(portPath);
  Click("btConn");
  const bool ready =
      RunUntil([this] { return form_.Logic().phase() == LinkPhase::kReady; }, 30'000);
  if (!ready || LastLogLine() != "Connection fonctionnelle.") {
    throw std::runtime_error("no working connection on " + portPath + ": " + LastLogLine());
  }
}

void FormDriver::Capture(int samples, int timeoutMs) {
  Start();
  const Obd2Vantrel& logic = form_.Logic();
  const bool full = RunUntil([&] { return logic.store().sampleCount >= samples; }, timeoutMs);
  if (!full) {
    Click("btStopAcq");
    throw std::runtime_error("polling stalled at " + std::to_string(logic.store().sampleCount) +
                             " samples");
  }
  Stop();
}

void FormDriver::Stop() {
  Click("btStopAcq");
  if (!RunUntil([this] { return form_.Logic().phase() == LinkPhase::kReady; }, 5'000)) {
    throw std::runtime_error("the last request was never answered");
  }
}

void FormDriver::Disconnect() {
  Click("btDisco");
  form_.Log().Flush();
}

std::string FormDriver::LastLogLine() {
  form_.Log().Flush();
  const auto* memo = form_.findChild<QPlainTextEdit*>("Memo");
  // A paragraph of the log holds several lines.
  return memo->document()->lastBlock().text().split(QChar::LineSeparator).last().toStdString();
}
