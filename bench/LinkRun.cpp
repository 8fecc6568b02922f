#include "bench/LinkRun.h"

#include <atomic>
#include <exception>
#include <thread>

#include "SimProcess.h"
#include "bench/BareClient.h"
#include "bench/FormDriver.h"
#include "bench/HostSteal.h"
#include "bench/ProgramOrigin.h"
#include "bench/RunAnalysis.h"
#include "bench/SimulatorOrigin.h"
#include "bench/TrafficFile.h"

namespace {

// Generous: three times the exchanges at the link's limit, and the connection.
int TimeoutMs(const LinkProfile& profile, int samples) {
  return static_cast<int>(3 * samples * profile.exchangeUs / 1000) + 10'000;
}

RecordedRun Recorded(const Obd2Vantrel& logic, const ClockOffset& programOrigin) {
  RecordedRun run;
  const SampleStore& store = logic.store();
  run.samples.assign(store.samples.begin(), store.samples.begin() + store.sampleCount);
  run.captureStartUs = programOrigin.ToMonotonicUs(logic.acquisition().captureStartSteadyUs());
  run.clockUncertaintyUs = programOrigin.UncertaintyUs();
  return run;
}

// A profile that reads engine speed alone raises the line as its script
// does; the others keep the speed found, whatever the settings file says.
void Prepare(TForm1& form, const LinkProfile& profile) {
  form.Logic().SetSpeedRaiseWanted(profile.script.raisedBaudRate != 0);
  if (profile.engineSpeedAlone) form.Logic().SetChannelsWanted(false);
}

}  // namespace

LinkFigures LinkRun::Run(TForm1& form, const LinkProfile& profile, int samples) const {
  return Measure(profile, profile.name, [&](const std::string& devicePath) {
    Prepare(form, profile);
    FormDriver driver(form);
    driver.TickEngineSpeedOnly();  // like the bare client: engine speed alone
    driver.Connect(devicePath);
    driver.Capture(samples, TimeoutMs(profile, samples));
    const RecordedRun run = Recorded(form.Logic(), ProgramOrigin::Measure(form.SteadyClock()));
    driver.Disconnect();
    return run;
  });
}

LinkFigures LinkRun::RunBare(const LinkProfile& profile, int samples) const {
  return Measure(profile, profile.name + " bare", [&](const std::string& devicePath) {
    return BareClient::Poll(devicePath, profile.script, samples);
  });
}

LinkFigures LinkRun::RunBareBeside(TForm1& form, const LinkProfile& profile, int samples) const {
  return Measure(profile, profile.name + " beside", [&](const std::string& devicePath) {
    SimProcess neighbour(simulatorPath_, profile.simulatorOptions);
    Prepare(form, profile);
    FormDriver driver(form);
    driver.TickEngineSpeedOnly();
    driver.Connect(neighbour.DevicePath());
    driver.Start();
    std::atomic<bool> done = false;
    RecordedRun run;
    std::exception_ptr failure;
    std::thread bare([&] {
      try {
        run = BareClient::Poll(devicePath, profile.script, samples);
      } catch (...) {
        failure = std::current_exception();
      }
      done = true;
    });
    // A full store would stop the window with a message box: it stops first.
    const SampleStore& store = form.Logic().store();
    FormDriver::RunUntil(
        [&] { return done.load() || store.sampleCount > SampleStore::kCapacity - 500; },
        TimeoutMs(profile, samples));
    driver.Stop();
    bare.join();
    driver.Disconnect();
    if (failure) std::rethrow_exception(failure);
    return run;
  });
}

LinkFigures LinkRun::Measure(const LinkProfile& profile, const std::string& stem,
                             const Client& client) const {
  const std::string truthPath = workDir_ + "/" + stem + "-truth.csv";
  const std::string trafficPath = workDir_ + "/" + stem + "-traffic.log";
  std::vector<std::string> options = profile.simulatorOptions;
  options.insert(options.end(), {"--traffic", trafficPath});
  SimProcess sim(simulatorPath_, options, truthPath);
  const ClockOffset simOrigin = SimulatorOrigin::Measure(sim.DevicePath(), trafficPath);
  const double stealBeforeMs = HostSteal::TotalMs();
  const RecordedRun run = client(sim.DevicePath());
  const double stolenMs = HostSteal::TotalMs() - stealBeforeMs;
  sim.Stop();
  LinkFigures f =
      RunAnalysis(profile.exchangeUs, run, simOrigin, sim.Truth(), TrafficFile::Read(trafficPath))
          .Figures();
  f.stolenMs = stolenMs;
  return f;
}
