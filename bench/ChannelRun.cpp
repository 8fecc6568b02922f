#include "bench/ChannelRun.h"

#include <QTemporaryDir>
#include <algorithm>

#include "SimProcess.h"
#include "app/TForm1.h"
#include "bench/FormDriver.h"
#include "bench/NoDataTime.h"

namespace {

// Generous: 0.1 s a sample, more than a K-line's exchange, and the set-up.
int TimeoutMs(int samples) {
  return samples * 100 + 30'000;
}

}  // namespace

ChannelRun::Runs ChannelRun::ByTurns(const std::vector<std::string>& simulatorOptions, int samples,
                                     int rounds) const {
  Runs runs;
  for (int round = 0; round < rounds; ++round) {
    runs.off.Add(Run(simulatorOptions, false, samples).all);
    const Capture on = Run(simulatorOptions, true, samples);
    runs.on.Add(on.all);
    runs.onOnceDropped.Add(on.onceDropped);
    runs.droppedAfterSeconds = std::max(runs.droppedAfterSeconds, on.droppedAfterSeconds);
  }
  return runs;
}

ChannelRun::Capture ChannelRun::Run(const std::vector<std::string>& simulatorOptions, bool channels,
                                    int samples) const {
  const QTemporaryDir dir;
  const std::string truthPath = dir.filePath("truth.csv").toStdString();
  SimProcess sim(simulatorPath_, simulatorOptions, truthPath);
  TForm1 form;
  form.show();
  form.Logic().SetChannelsWanted(channels);
  // The rows measure the channels at the line's named speed, not raised.
  form.Logic().SetSpeedRaiseWanted(false);
  FormDriver driver(form);
  driver.Connect(sim.DevicePath());
  driver.Capture(samples, TimeoutMs(samples));
  driver.Disconnect();
  sim.Stop();
  Capture c;
  c.all = ChannelFigures::Of(form.Logic().store(), form.Logic().channels());
  c.droppedAfterSeconds = NoDataForSeconds(sim.Truth());
  c.onceDropped =
      ChannelFigures::Of(form.Logic().store(), form.Logic().channels(), c.droppedAfterSeconds);
  return c;
}
