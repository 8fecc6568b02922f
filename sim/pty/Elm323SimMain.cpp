// elm323-sim: a simulated ELM323 and car on a pseudo-terminal.

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "sim/Elm323Model.h"
#include "sim/pty/PtyServer.h"
#include "sim/pty/SimOptions.h"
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

int Serve(const SimOptions& options) {
  Elm323Model model(options.scenario, options.timing, options.linefeeds);
  PtyServer server(model, options.closeOnVanish);
  std::unique_ptr<TrafficLog> traffic;
  if (!options.trafficPath.empty()) traffic = std::make_unique<TrafficLog>(options.trafficPath);
  std::ofstream truth;
  if (!options.truthPath.empty()) {
    truth.open(options.truthPath);
    if (!truth) throw std::runtime_error("cannot create " + options.truthPath);
    truth << GroundTruth::kCsvHeader << '\n';
    server.SetTruthFile(&truth);
  }
  server.SetTrafficLog(traffic.get());
  HandleStopSignals();
  std::cout << server.SlavePath() << std::endl;
  server.Run(stopRequested);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<SimOptions> options =
      SimOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "elm323-sim: " << error << "\n" << SimOptions::kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << SimOptions::kUsage;
    return 0;
  }
  try {
    return Serve(*options);
  } catch (const std::exception& e) {
    std::cerr << "elm323-sim: " << e.what() << "\n";
    return 1;
  }
}
