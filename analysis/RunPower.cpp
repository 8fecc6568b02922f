#include "analysis/RunPower.h"

#include <vector>

namespace {

std::vector<ThrottleSample> ThrottleOf(std::span<const ChannelStore::Row> channels) {
  std::vector<ThrottleSample> throttle;
  for (const ChannelStore::Row& row : channels) {
    if (row.values.throttle) {
      throttle.push_back({row.Time, static_cast<float>(*row.values.throttle)});
    }
  }
  return throttle;
}

}  // namespace

WheelPowerCurve RunPower(std::span<const TRpmSample> run, std::optional<FoundPull> span,
                         std::span<const ChannelStore::Row> channels,
                         const VehicleSettings& vehicle) {
  if (!span) span = FindPull(run, ThrottleOf(channels));
  if (!span) {
    WheelPowerCurve none;
    none.missing = "aucune accélération trouvée";
    return none;
  }
  const std::optional<RoadLoad> load =
      CoastDownLoad(run, channels, vehicle.massKg * (1.0 + kCoastInertiaPct / 100.0));
  return WheelPower(run, *span, channels, vehicle, load);
}
