#include "bench/FormDriver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "common/LinkFacts.h"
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

// The set-up is over once the phase leaves connecting: proved, or the
// session ended.
void FormDriver::TickEngineSpeedOnly() {
  auto* box = form_.findChild<QCheckBox*>("cbRpmOnly");
  if (box == nullptr) throw std::runtime_error("no \"Régime seul\" box");
  box->setChecked(true);
}

void FormDriver::Connect(const std::string& portPath) {
  const Obd2Vantrel& logic = form_.Logic();
  form_.Logic().SelectPort(portPath);
  Click("btConn");
  RunUntil([&] { return logic.phase() != LinkPhase::kConnecting; }, 30'000);
  if (logic.phase() != LinkPhase::kReady || logic.link().setup != LinkSetup::kReady) {
    throw std::runtime_error("no working connection on " + portPath + ": " + SetupText(logic));
  }
}

std::string FormDriver::SetupText(const Obd2Vantrel& logic) {
  switch (logic.link().setup) {
    case LinkSetup::kReady: return "proved, then ended";
    case LinkSetup::kFailed: return "set-up failed";
    case LinkSetup::kBegunAgain: return "set up again, not ready yet";
    case LinkSetup::kUnderWay: break;
  }
  return logic.phase() == LinkPhase::kConnecting ? "still connecting" : "no interface set up";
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
