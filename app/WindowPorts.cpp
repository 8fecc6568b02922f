/*
 * Builds the four ports and hands them to one switch; the simulated ones get a factory instead of
 * a ready port.
 */
#include "app/WindowPorts.h"

#include <memory>

#include "sim/elm327/Elm327Model.h"

// Members are built in the header's order, not this list's: devices_ must come before
// machinePort_, and ComPort1 last, after the ports it is given.
WindowPorts::WindowPorts(const SystemClock& clock)
    : machinePort_(&clock, devices_),
      elm323Simulator_([] {
        return std::make_unique<SimulatedSerialPort>(SimScenario{}, SimTiming::Realistic());
      }),
      // The defaults: a genuine v2.1 on CAN 11/500, one ECU, at 38400 baud.
      elm327Simulator_([] {
        return std::make_unique<SimulatedSerialPort>(
            std::make_unique<Elm327Model>(SimScenario{}, Elm327Config{}));
      }),
      ComPort1({machinePort_, networkPort_, elm323Simulator_, elm327Simulator_}) {}

void WindowPorts::SetLamps(const Lamp& receive, const Lamp& transmit) {
  machinePort_.SetLamps(receive, transmit);
  networkPort_.SetLamps(receive, transmit);
  elm323Simulator_.SetLamps(receive, transmit);
  elm327Simulator_.SetLamps(receive, transmit);
}
