#pragma once

#include <functional>
#include <string>

#include "acquisition/SpeedSampler.h"
#include "common/ChannelStore.h"
#include "common/RecordedChannels.h"
#include "common/SampleStore.h"
#include "common/SelectionFrame.h"
#include "common/SessionLog.h"
#include "common/SessionView.h"
#include "core/AcquisitionControl.h"

// Opens a kept run, a journal or a file written by "Exporter", into the
// store as if it had just been captured: the selection frame hidden,
// "Sélectionner intervalle" enabled, the run drawn and summed up in the log.
// Refused while observing or capturing; a file that does not read leaves
// the store, the chart and the selection as they were.
class RunOpener {
 public:
  RunOpener(SampleStore& store, ChannelStore& channels, const AcquisitionControl& acquisition,
            SpeedSampler& sampler, SessionLog& log, SessionView& view, SelectionFrame& frame,
            char decimalSeparator);

  void SetDrawRunChart(std::function<void()> draw) { drawRunChart_ = std::move(draw); }
  // True when the store now holds the file's run, and the channel store its
  // channels (a format 2 journal; none for the others).
  bool Open(const std::string& path);
  // The channels the last run opened recorded besides engine speed.
  const RecordedChannels& recorded() const { return recorded_; }

 private:
  SampleStore& store_;
  ChannelStore& channels_;
  RecordedChannels recorded_{};
  const AcquisitionControl& acquisition_;
  SpeedSampler& sampler_;
  SessionLog& log_;
  SessionView& view_;
  SelectionFrame& frame_;
  char separator_;
  std::function<void()> drawRunChart_;
};
