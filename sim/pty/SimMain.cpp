// obd-sim: a simulated ELM323 or ELM327 and car, on a pseudo-terminal or
// on TCP (loopback only).

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "sim/elm323/Elm323Model.h"
#include "sim/elm327/Elm327Model.h"
#include "sim/pty/PtyServer.h"
#include "sim/pty/ServedModel.h"
#include "sim/pty/SimOptions.h"
#include "sim/pty/TcpServer.h"
#include "sim/pty/TrafficLog.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

// Without SA_RESTART, so that the signal also cuts the poll short.
void HandleStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::unique_ptr<SimulatedInterface> MakeModel(const SimOptions& options) {
  if (options.family == SimOptions::Family::kElm327) {
    return std::make_unique<Elm327Model>(options.scenario, options.elm327,
                                         options.script.value_or(AnswerScript{}));
  }
  return std::make_unique<Elm323Model>(options.scenario, options.timing, options.linefeeds,
                                       options.script.value_or(AnswerScript{}));
}

// Prints where the server is, then serves until a stop signal.
template <typename Server>
void Run(Server& server, const std::string& where) {
  HandleStopSignals();
  std::cout << where << std::endl;
  server.Run(stopRequested);
}

int Serve(const SimOptions& options) {
  const std::unique_ptr<SimulatedInterface> model = MakeModel(options);
  ServedModel served(*model);
  std::unique_ptr<TrafficLog> traffic;
  if (!options.trafficPath.empty()) traffic = std::make_unique<TrafficLog>(options.trafficPath);
  served.SetTrafficLog(traffic.get());
  std::ofstream truth;
  if (!options.truthPath.empty()) {
    truth.open(options.truthPath);
    if (!truth) throw std::runtime_error("cannot create " + options.truthPath);
    truth << GroundTruth::kCsvHeader << '\n';
    served.SetTruthFile(&truth);
  }
  if (options.tcp) {
    TcpServer server(served, *options.tcp, options.closeOnVanish);
    Run(server, server.Address());
  } else {
    PtyServer server(served, options.closeOnVanish);
    Run(server, server.SlavePath());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<SimOptions> options =
      SimOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "obd-sim: " << error << "\n" << SimOptions::kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << SimOptions::kUsage;
    return 0;
  }
  try {
    return Serve(*options);
  } catch (const std::exception& e) {
    std::cerr << "obd-sim: " << e.what() << "\n";
    return 1;
  }
}
