#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/DeliveringSerialPort.h"
#include "sim/SimulatedInterface.h"
#include "sim/car/SimScenario.h"
#include "sim/elm323/SimTiming.h"

// A simulated interface and car as a serial port, in real time: what is
// written reaches the model, its output is delivered as its wire time ends.
// The host's line speed (at open and SetBaudRate) reaches the model, so a
// wrong speed garbles as on a real line. The interface stays powered between
// a close and the next open.
class SimulatedSerialPort : public QObject, public DeliveringSerialPort {
  Q_OBJECT

 public:
  explicit SimulatedSerialPort(std::unique_ptr<SimulatedInterface> model,
                               QObject* parent = nullptr);
  // An ELM323 with that car and timing.
  SimulatedSerialPort(const SimScenario& scenario, const SimTiming& timing,
                      QObject* parent = nullptr);

  using SerialPort::Open;
  void Open(const std::string& portName, const PortSettings& settings) override;
  void SetBaudRate(int baudRate) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void WriteStr(std::string_view text) override;

  // The simulation behind the port: its ground truth and true engine speed,
  // in microseconds since the port was made (see NowUs).
  const SimulatedInterface& Model() const { return *model_; }
  std::int64_t NowUs() const { return clock_.nsecsElapsed() / 1000; }

 protected:
  bool HasInput() override { return open_ && !input_.empty(); }
  Received Read() override;
  bool LineErrorsGrew() override;

 private:
  void DropPendingOutput();
  void OutputDue();
  void Schedule();

  std::unique_ptr<SimulatedInterface> model_;
  QElapsedTimer clock_;
  QTimer timer_;
  std::string input_;
  int lineErrors_ = 0;
  bool open_ = false;
};
