/*
 * Words a wheel power curve as French log lines. WheelPowerLines assembles them, taking the
 * correction from CorrectionText and the reasons for an incomplete pull from PartialText.
 * Fractional figures pass through Decimal, which the CSV of the power curve also uses, with a
 * point as separator.
 */
#include "core/WheelPowerLines.h"

#include <cmath>
#include <cstdio>

namespace {

// Rounds to the nearest hundred, halves upward for positive speeds: 5649 gives 5600 and 5650 gives
// 5700.
std::string Hundreds(double rpm) {
  return std::to_string(std::lround(rpm / 100.0) * 100);
}

std::string KwCh(double kw, char separator) {
  return Decimal(kw, 1, separator) + " kW (" + Decimal(ChOf(kw), 1, separator) + " ch)";
}

}  // namespace

// Formats with snprintf, then swaps the point for the separator: 1.0349 with 3 decimals and ','
// gives "1,035". The buffer holds 47 characters, and longer text would be cut.
std::string Decimal(double value, int decimals, char decimalSeparator) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

std::string CorrectionText(const WheelPowerCurve& curve, char separator) {
  const AirCorrection& c = curve.correction;
  const std::string name(StandardName(c.standard));
  // Tested before applied, so that choosing no standard is not reported as a correction that
  // failed.
  if (c.standard == CorrectionStandard::kNone) return "sans correction (norme : aucune)";
  if (!c.applied) return "correction non applicable (" + name + " : " + c.whyNot + ")";
  return "corrigée " + name + " : " + KwCh(curve.CorrectedPeakKw(), separator) + ", facteur " +
         Decimal(c.factor, 3, separator);
}

std::string PartialText(const WheelPowerCurve& curve, char separator) {
  std::string reasons;
  // Puts ", " before each reason but the first, so the order of the tests below is the order in
  // the log.
  const auto add = [&reasons](const std::string& reason) {
    reasons += (reasons.empty() ? "" : ", ") + reason;
  };
  if (curve.stillRising) add("la capture s'arrête pendant que le régime monte");
  if (curve.throttleBelowFull) add("papillon en deçà de la pleine charge");
  if (curve.ratioDrifts) {
    add("le rapport vitesse/régime varie de " + Decimal(curve.ratioDriftPct, 1, separator) +
        " % (patinage d'embrayage ou changement de rapport)");
  }
  return reasons;
}

std::vector<std::string> WheelPowerLines(const WheelPowerCurve& curve, char separator) {
  // Must come first: the peaks below are read without further checks.
  if (curve.empty()) return {};
  std::vector<std::string> lines;
  lines.push_back("Puissance maximale à la roue : " + KwCh(curve.peakKw, separator) + " à " +
                  Hundreds(curve.peakKwRpm) + " tr/min, couple " +
                  std::to_string(std::lround(curve.peakTorqueNm)) + " N·m à " +
                  Hundreds(curve.peakTorqueRpm) + " tr/min ; " + CorrectionText(curve, separator) +
                  ".");
  const std::string partial = PartialText(curve, separator);
  if (!partial.empty()) lines.push_back("Accélération incomplète : " + partial + ".");
  // The condition tests whether the optional holds a road load; without a coast-down no line is
  // added.
  if (const std::optional<RoadLoad>& load = curve.roadLoad) {
    lines.push_back("Roue libre de " + std::to_string(std::lround(load->fromKmh)) + " à " +
                    std::to_string(std::lround(load->toKmh)) + " km/h en " +
                    Decimal(load->seconds, 1, separator) + " s : F0 " +
                    std::to_string(std::lround(load->f0N)) + " N, F2 " +
                    Decimal(load->f2NPerMps2, 3, separator) +
                    " N/(m/s)², pris à la place de Crr et Cd·A.");
  }
  return lines;
}
