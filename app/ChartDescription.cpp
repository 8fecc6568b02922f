#include "app/ChartDescription.h"

#include <algorithm>
#include <cmath>

#include "common/FormatFloatGeneral.h"

std::string ChartDescription(const SampleStore& store, char decimalSeparator) {
  const int n = store.sampleCount;
  if (n == 0) return "Aucun enregistrement.";
  float highest = 0;
  for (int i = 0; i < n; ++i) highest = std::max(highest, store.samples[i].Rpm);
  const double duration = store.Seconds(n - 1) - store.Seconds(0);
  return "Enregistrement de " +
         FormatFloatGeneral(std::round(duration * 10) / 10, decimalSeparator) +
         " s, régime maximal " + std::to_string(std::lround(highest)) + " tr/min, " +
         std::to_string(n) + (n > 1 ? " échantillons." : " échantillon.");
}
