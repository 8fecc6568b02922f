#include "analysis/RunPower.h"

#include <vector>

#include "analysis/RunPull.h"

WheelPowerCurve RunPower(std::span<const TRpmSample> run, std::optional<FoundPull> span,
                         std::span<const ChannelStore::Row> channels,
                         const VehicleSettings& vehicle) {
  if (!span) span = FindRunPull(run, channels);
  if (!span) {
    WheelPowerCurve none;
    none.missing = "aucune accélération trouvée";
    return none;
  }
  const std::optional<RoadLoad> load =
      CoastDownLoad(run, channels, vehicle.massKg * (1.0 + kCoastInertiaPct / 100.0));
  return WheelPower(run, *span, channels, vehicle, load);
}
