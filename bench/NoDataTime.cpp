#include "bench/NoDataTime.h"

#include <string>

namespace {

bool IsBitmap(const std::string& command) {
  return command == "0100" || command == "0120" || command == "0140";
}

}  // namespace

double NoDataForSeconds(const std::vector<TruthRecord>& truth) {
  std::size_t firstPoll = truth.size();
  for (std::size_t i = 0; i < truth.size(); ++i) {
    if (IsBitmap(truth[i].command)) firstPoll = i + 1;
  }
  if (firstPoll >= truth.size()) return 0.0;
  const long long startUs = truth[firstPoll].requestEndUs;
  long long lastUs = startUs;
  for (std::size_t i = firstPoll; i < truth.size(); ++i) {
    if (truth[i].note == "no-data") lastUs = truth[i].promptUs;
  }
  return static_cast<double>(lastUs - startUs) / 1e6;
}
