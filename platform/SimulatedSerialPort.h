#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "platform/DeliveringSerialPort.h"
#include "sim/Elm323Model.h"

// The simulated ELM323 and car as a serial port, in real time: what is
// written reaches the model, its output is delivered as its wire time ends.
// The interface stays powered between a close and the next open.
class SimulatedSerialPort : public QObject, public DeliveringSerialPort {
  Q_OBJECT

 public:
  // The port list's entry for it.
  static constexpr const char* kPortName = "Simulateur ELM323";

  // A normal car at realistic timing.
  explicit SimulatedSerialPort(QObject* parent = nullptr);
  SimulatedSerialPort(const SimScenario& scenario, const SimTiming& timing,
                      QObject* parent = nullptr);

  void Open(const std::string& portName) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void WriteStr(std::string_view text) override;

  // The simulation behind the port: its ground truth and true engine speed,
  // in microseconds since the port was made (see NowUs).
  const Elm323Model& Model() const { return model_; }
  std::int64_t NowUs() const { return clock_.nsecsElapsed() / 1000; }

 protected:
  bool HasInput() override { return open_ && !input_.empty(); }
  std::string ReadAll() override;
  bool LineErrorsGrew() override;

 private:
  void OutputDue();
  void Schedule();

  Elm323Model model_;
  QElapsedTimer clock_;
  QTimer timer_;
  std::string input_;
  int lineErrors_ = 0;
  bool open_ = false;
};
