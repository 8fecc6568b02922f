#pragma once

#include <string>

#include "app/TForm1.h"
#include "bench/LinkFigures.h"
#include "bench/LinkProfile.h"

// One capture through the window against obd-sim on a pseudo-terminal:
// connect, "Démarrer", so many answers, "Stopper", disconnect; then the
// recorded samples are set against the simulator's truth.
class LinkRun {
 public:
  LinkRun(std::string simulatorPath, std::string workDir)
      : simulatorPath_(std::move(simulatorPath)), workDir_(std::move(workDir)) {}

  LinkFigures Run(TForm1& form, const LinkProfile& profile, int samples) const;

 private:
  std::string simulatorPath_;
  std::string workDir_;
};
