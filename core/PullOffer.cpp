/*
 * Looks for an acceleration in the run held by the stores, proposes it as the selected interval
 * and logs the figures drawn from it. Offer searches the whole run and hands the interval it finds
 * to DescribeTorque, which is also called on its own for an interval chosen with the mouse. The
 * interval travels as two times rather than indices, so DescribeTorque finds its samples again.
 * Both read the stores as they stand, so the run must be complete there first.
 */
#include "core/PullOffer.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "analysis/PullCurves.h"
#include "analysis/RunPower.h"
#include "analysis/RunPull.h"
#include "analysis/TorqueCurve.h"
#include "common/IntervalText.h"
#include "core/WheelPowerLines.h"
#include "export/ExportedSamples.h"

namespace {

std::string Rpm(double rpm) {
  return std::to_string(std::lround(rpm));
}

}  // namespace

PullOffer::PullOffer(const SampleStore& store, const ChannelStore& channels,
                     IntervalSelection& selection, SessionLog& log, char decimalSeparator)
    : store_(store),
      channels_(channels),
      selection_(selection),
      log_(log),
      separator_(decimalSeparator) {}

void PullOffer::Offer() {
  const std::span<const TRpmSample> run(store_.samples.data(),
                                        static_cast<std::size_t>(store_.sampleCount));
  const std::optional<FoundPull> pull =
      FindRunPull(run, {channels_.rows.data(), static_cast<std::size_t>(channels_.rowCount)});
  if (!pull) {
    selection_.Clear();
    log_.Append("Aucune accélération trouvée : sélectionnez l'intervalle à la main.");
    return;
  }
  // These indices count from record 0, while the span in DescribeTorque starts at record 1: an
  // index from one is off by one in the other.
  const TRpmSample& first = run[pull->first];
  const TRpmSample& last = run[pull->last];
  const SelectedInterval interval{first.Time, last.Time};
  selection_.Offer(interval);
  log_.Append("Accélération trouvée : " + IntervalText(interval, separator_) + ", de " +
              Rpm(first.Rpm) + " à " + Rpm(last.Rpm) + " tr/min.");
  DescribeTorque(interval);
}

void PullOffer::DescribeTorque(const SelectedInterval& interval) {
  const std::vector<TRpmSample> samples = ExportedSamples(store_, interval);
  const TorqueCurve curve = RelativeTorque(samples);
  // An empty torque curve ends the wheel power part too, not just the line below.
  if (curve.empty()) return;
  log_.Append("Couple relatif maximal à " + Rpm(curve.peakTorqueRpm) +
              " tr/min, puissance relative maximale à " + Rpm(curve.peakPowerRpm) + " tr/min.");
  // Record 0 is the capture's starting point, not a reading.
  if (store_.sampleCount < 2) return;
  // The test above also keeps sampleCount - 1 from being negative, which the cast would turn into
  // a huge length.
  const std::span<const TRpmSample> run(store_.samples.data() + 1,
                                        static_cast<std::size_t>(store_.sampleCount - 1));
  const std::span<const ChannelStore::Row> rows(channels_.rows.data(),
                                                static_cast<std::size_t>(channels_.rowCount));
  const std::optional<FoundPull> span = SpanBetween(run, interval.selStart, interval.selEnd);
  if (!span) return;
  // An empty power curve yields no lines, so the log then gains nothing here.
  for (const std::string& line : WheelPowerLines(RunPower(run, span, rows, vehicle_), separator_)) {
    log_.Append(line);
  }
}
