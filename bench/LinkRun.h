#pragma once

#include <functional>
#include <string>

#include "app/TForm1.h"
#include "bench/LinkFigures.h"
#include "bench/LinkProfile.h"
#include "bench/RecordedRun.h"

// One capture against obd-sim on a pseudo-terminal, then the recorded
// samples set against the simulator's truth: through the window (connect,
// "Démarrer", so many answers, "Stopper", disconnect) or through the bare
// client on a simulator of the same options.
class LinkRun {
 public:
  LinkRun(std::string simulatorPath, std::string workDir)
      : simulatorPath_(std::move(simulatorPath)), workDir_(std::move(workDir)) {}

  LinkFigures Run(TForm1& form, const LinkProfile& profile, int samples) const;
  LinkFigures RunBare(const LinkProfile& profile, int samples) const;
  // The bare client while the window polls a second simulator of the same
  // options beside it: what the window's work costs any client on this
  // machine, through the processors and the kernel they share.
  LinkFigures RunBareBeside(TForm1& form, const LinkProfile& profile, int samples) const;

 private:
  using Client = std::function<RecordedRun(const std::string& devicePath)>;
  LinkFigures Measure(const LinkProfile& profile, const std::string& stem,
                      const Client& client) const;

  std::string simulatorPath_;
  std::string workDir_;
};
