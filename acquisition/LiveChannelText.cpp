#include "acquisition/LiveChannelText.h"

#include <cmath>

#include "common/ChannelTable.h"

namespace {

// The unit of the table's channel of that PID, after a space.
std::string Unit(int pid) {
  std::string text = " ";
  text += ChannelOfPid(pid)->unit;
  return text;
}

}  // namespace

std::string VehicleSpeedText(std::optional<int> kmh) {
  return kmh ? std::to_string(*kmh) + Unit(0x0D) : std::string();
}

std::string ThrottleText(std::optional<double> percent) {
  return percent ? "Papillon " + std::to_string(std::lround(*percent)) + Unit(0x11) : std::string();
}
