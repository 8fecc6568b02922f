#include "platform/SimulatedSerialPort.h"

#include <utility>

#include "sim/elm323/Elm323Model.h"

SimulatedSerialPort::SimulatedSerialPort(std::unique_ptr<SimulatedInterface> model, QObject* parent)
    : QObject(parent), model_(std::move(model)) {
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { OutputDue(); });
}

SimulatedSerialPort::SimulatedSerialPort(const SimScenario& scenario, const SimTiming& timing,
                                         QObject* parent)
    : SimulatedSerialPort(std::make_unique<Elm323Model>(scenario, timing), parent) {}

void SimulatedSerialPort::Open(const std::string&, const PortSettings& settings) {
  if (open_) return;
  open_ = true;
  model_->SetHostBaudRate(settings.baudRate);
  DropPendingOutput();  // what the interface sent while the port was closed is lost
  Schedule();
  if (Events() != nullptr) Events()->Opened();
}

void SimulatedSerialPort::SetBaudRate(int baudRate) {
  if (!open_) return;
  model_->SetHostBaudRate(baudRate);
  DropPendingOutput();
  input_.clear();
  lineErrors_ = 0;
  Schedule();
}

void SimulatedSerialPort::Close() {
  if (!open_) return;
  open_ = false;
  timer_.stop();
  input_.clear();
  lineErrors_ = 0;
  TransmitLamp(false);
  if (Events() != nullptr) Events()->Closed();
}

void SimulatedSerialPort::WriteStr(std::string_view text) {
  if (!open_) throw PortError("WriteFile function failed : port not open (error code: 6)");
  TransmitLamp(true);
  model_->Receive(text, NowUs());
  Schedule();
}

DeliveringSerialPort::Received SimulatedSerialPort::Read() {
  return {std::exchange(input_, {}), {}};
}

bool SimulatedSerialPort::LineErrorsGrew() {
  return std::exchange(lineErrors_, 0) > 0;
}

void SimulatedSerialPort::DropPendingOutput() {
  model_->TakeOutput(NowUs());
  model_->TakeLineErrors();
}

void SimulatedSerialPort::OutputDue() {
  TransmitLamp(false);
  const std::string out = model_->TakeOutput(NowUs());
  lineErrors_ += model_->TakeLineErrors();
  Schedule();
  if (out.empty() && lineErrors_ == 0) return;
  input_ += out;
  WakeUp();
}

// The timer is set for the model's next event: to the millisecond below it,
// then, under a millisecond away, at every pass of the event loop, so a
// byte is delivered within microseconds of its wire time.
void SimulatedSerialPort::Schedule() {
  const std::int64_t next = model_->NextEventUs();
  if (!open_ || next == SimulatedInterface::kNever) {
    timer_.stop();
    return;
  }
  const std::int64_t waitUs = next - NowUs();
  timer_.start(waitUs < 1000 ? 0 : static_cast<int>(waitUs / 1000));
}
