#include "core/RunOpener.h"

#include <algorithm>

#include "acquisition/RunSummary.h"
#include "journal/RunReader.h"

RunOpener::RunOpener(SampleStore& store, ChannelStore& channels,
                     const AcquisitionControl& acquisition, SpeedSampler& sampler, SessionLog& log,
                     SessionView& view, SelectionFrame& frame, char decimalSeparator)
    : store_(store),
      channels_(channels),
      acquisition_(acquisition),
      sampler_(sampler),
      log_(log),
      view_(view),
      frame_(frame),
      separator_(decimalSeparator) {}

bool RunOpener::Open(const std::string& path) {
  if (acquisition_.observing() || acquisition_.capturing()) {
    log_.Append("Ouverture de « " + path +
                " » refusée : arrêtez d'abord l'observation ou la capture (« Stopper »).");
    return false;
  }
  const RunRead read = ReadRunFile(path);
  if (read.fault) {
    const std::string where =
        read.fault->line > 0 ? ", ligne " + std::to_string(read.fault->line) : std::string();
    log_.Append("Ouverture de « " + path + " » impossible" + where + " : " + read.fault->fault +
                ".");
    return false;
  }
  std::copy(read.samples.begin(), read.samples.end(), store_.samples.begin());
  std::copy(read.hours.begin(), read.hours.end(), store_.hours.begin());
  store_.sampleCount = static_cast<int>(read.samples.size());
  // The reader keeps a format 2 journal within the channel store's capacity.
  const std::size_t rows = std::min(read.channels.size(), channels_.rows.size());
  std::copy_n(read.channels.begin(), rows, channels_.rows.begin());
  channels_.rowCount = static_cast<int>(rows);
  recorded_ = read.recorded;
  // The chart's speed axis holds the run, as after a capture.
  float top = 0.0f;
  for (const TRpmSample& s : read.samples) top = std::max(top, s.Rpm);
  if (sampler_.FitGauge(static_cast<int>(top))) {
    view_.ShowEngineSpeedScale(sampler_.gaugeMax() * 10);
  }
  frame_.SetFrameVisible(false);
  view_.AllowSelection();
  log_.Append("Enregistrement ouvert : « " + path + " », " + RunFigures(store_, separator_) + ".");
  if (drawRunChart_) drawRunChart_();
  return true;
}
