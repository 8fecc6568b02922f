#include "bench/LinkRun.h"

#include "SimProcess.h"
#include "bench/FormDriver.h"
#include "bench/ProgramOrigin.h"
#include "bench/RunAnalysis.h"
#include "bench/SimulatorOrigin.h"
#include "bench/TrafficFile.h"

namespace {

// Generous: three times the exchanges at the link's limit, and the connection.
int TimeoutMs(const SimTiming& timing, int samples) {
  return static_cast<int>(3 * samples * timing.PollExchangeUs() / 1000) + 10'000;
}

RecordedRun Recorded(const Obd2Vantrel& logic, const ClockOffset& programOrigin) {
  RecordedRun run;
  const SampleStore& store = logic.store();
  run.samples.assign(store.samples.begin(), store.samples.begin() + store.sampleCount);
  run.captureStartUs = programOrigin.ToMonotonicUs(logic.acquisition().captureStartSteadyUs());
  run.clockUncertaintyUs = programOrigin.UncertaintyUs();
  return run;
}

}  // namespace

LinkFigures LinkRun::Run(TForm1& form, const SimTiming& timing, int samples) const {
  const std::string name(timing.name);
  const std::string truthPath = workDir_ + "/" + name + "-truth.csv";
  const std::string trafficPath = workDir_ + "/" + name + "-traffic.log";
  SimProcess sim(simulatorPath_, {"--timing", name, "--traffic", trafficPath}, truthPath);
  const ClockOffset simOrigin = SimulatorOrigin::Measure(sim.DevicePath(), trafficPath);

  FormDriver driver(form);
  driver.Connect(sim.DevicePath());
  driver.Capture(samples, TimeoutMs(timing, samples));
  const RecordedRun run = Recorded(form.Logic(), ProgramOrigin::Measure(form.SteadyClock()));
  driver.Disconnect();
  sim.Stop();
  return RunAnalysis(timing, run, simOrigin, sim.Truth(), TrafficFile::Read(trafficPath))
      .Figures();
}
