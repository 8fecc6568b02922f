#include "platform/SimulatedSerialPort.h"

#include <algorithm>
#include <utility>

SimulatedSerialPort::SimulatedSerialPort(QObject* parent)
    : SimulatedSerialPort(SimScenario{}, SimTiming::Realistic(), parent) {}

SimulatedSerialPort::SimulatedSerialPort(const SimScenario& scenario, const SimTiming& timing,
                                         QObject* parent)
    : QObject(parent), model_(scenario, timing) {
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { OutputDue(); });
}

void SimulatedSerialPort::Open(const std::string&) {
  if (open_) return;
  open_ = true;
  // What the interface sent while the port was closed is lost.
  model_.TakeOutput(NowUs());
  model_.TakeLineErrors();
  Schedule();
  if (Events() != nullptr) Events()->ComPort1AfterOpen();
}

void SimulatedSerialPort::Close() {
  if (!open_) return;
  open_ = false;
  timer_.stop();
  input_.clear();
  lineErrors_ = 0;
  TransmitLamp(false);
  if (Events() != nullptr) Events()->ComPort1AfterClose();
}

void SimulatedSerialPort::WriteStr(std::string_view text) {
  if (!open_) throw PortError("WriteFile function failed : port not open (error code: 6)");
  TransmitLamp(true);
  model_.Receive(text, NowUs());
  Schedule();
}

std::string SimulatedSerialPort::ReadAll() {
  return std::exchange(input_, {});
}

bool SimulatedSerialPort::LineErrorsGrew() {
  return std::exchange(lineErrors_, 0) > 0;
}

void SimulatedSerialPort::OutputDue() {
  TransmitLamp(false);
  const std::string out = model_.TakeOutput(NowUs());
  lineErrors_ += model_.TakeLineErrors();
  Schedule();
  if (out.empty() && lineErrors_ == 0) return;
  input_ += out;
  WakeUp();
}

// The timer is set for the model's next event, to the millisecond above.
void SimulatedSerialPort::Schedule() {
  const std::int64_t next = model_.NextEventUs();
  if (!open_ || next == Elm323Model::kNever) {
    timer_.stop();
    return;
  }
  const std::int64_t waitUs = std::max<std::int64_t>(next - NowUs(), 0);
  timer_.start(static_cast<int>((waitUs + 999) / 1000));
}
