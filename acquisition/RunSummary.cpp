#include "acquisition/RunSummary.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// n / d rounded to the nearest whole number, a half away from zero; d > 0.
long long DivideRounded(long long n, long long d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// scaled / 10^decimals written with that many decimals: (91, 1) -> "9,1".
std::string Decimal(long long scaled, int decimals, char separator) {
  std::string digits = std::to_string(scaled < 0 ? -scaled : scaled);
  const std::size_t places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  digits.insert(digits.size() - places, 1, separator);
  return (scaled < 0 ? "-" : "") + digits;
}

// The recorder stamps whole milliseconds: what the user reads are those.
long long Milliseconds(double seconds) {
  return std::llround(seconds * 1000);
}

// "1 échantillon", "2 échantillons": French puts 0 and 1 in the singular.
std::string Count(int n, const std::string& singular, const std::string& plural) {
  return std::to_string(n) + " " + (n > 1 ? plural : singular);
}

double LargestGap(const SampleStore& store) {
  double largest = 0;
  for (int i = 1; i < store.sampleCount; ++i) {
    const double gap = store.Seconds(i) - store.Seconds(i - 1);
    largest = std::max(largest, gap);
  }
  return largest;
}

}  // namespace

std::string RunSummaryLine(const SampleStore& store, int rejectedAnswers, char separator,
                           const ChannelStore* channels) {
  const std::string air = channels != nullptr ? AirConditions(*channels) : std::string();
  return "Capture : " + RunFigures(store, separator) + ", " +
         Count(rejectedAnswers, "réponse rejetée", "réponses rejetées") +
         (air.empty() ? "" : ", " + air) + ".";
}

std::string AirConditions(const ChannelStore& channels) {
  std::optional<int> intakeAir;
  std::optional<int> baro;
  for (int i = 0; i < channels.rowCount; ++i) {
    const ChannelValues& values = channels.rows[static_cast<std::size_t>(i)].values;
    if (values.intakeAir) intakeAir = values.intakeAir;
    if (values.baro) baro = values.baro;
  }
  if (!intakeAir && !baro) return {};
  std::string text = "air ";
  if (intakeAir) text += std::to_string(*intakeAir) + " °C";
  if (intakeAir && baro) text += ", ";
  if (baro) text += std::to_string(*baro * 10) + " hPa";  // 1 kPa is 10 hPa
  return text;
}

std::string RunFigures(const SampleStore& store, char separator) {
  const int n = store.sampleCount;
  std::string line = Count(n, "échantillon", "échantillons");
  if (n >= 2) {
    const double duration = store.Seconds(n - 1) - store.Seconds(0);
    const long long durationMs = Milliseconds(duration);
    line += " en " + Decimal(DivideRounded(durationMs, 100), 1, separator) + " s";
    if (durationMs > 0) {
      const long long tenthsHz = DivideRounded(10000LL * (n - 1), durationMs);
      line += " (" + Decimal(tenthsHz, 1, separator) + " Hz)";
    }
    line += ", plus grand écart " + Decimal(Milliseconds(LargestGap(store)), 3, separator) + " s";
  }
  return line;
}
