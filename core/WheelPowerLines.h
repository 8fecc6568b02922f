#pragma once

#include <string>
#include <vector>

#include "analysis/WheelPower.h"

// What the log says of a wheel power curve, French decimals with that
// separator: the peaks and the correction in one line,
//   "Puissance maximale à la roue : 87,3 kW (118,7 ch) à 5600 tr/min,
//    couple 160 N·m à 3800 tr/min ; corrigée SAE J1349 : 90,4 kW
//    (122,9 ch), facteur 1,035."
// the peaks' engine speeds to the nearest 100 rpm (a flat top's own
// uncertainty); then a line for a pull that did not reach its end, and one
// for a coast-down's road load used. None for an empty curve.
std::vector<std::string> WheelPowerLines(const WheelPowerCurve& curve, char decimalSeparator);

// A number with that many decimals and that separator.
std::string Decimal(double value, int decimals, char decimalSeparator);
// The part after the " ; ": the corrected peak and its factor, or why none.
std::string CorrectionText(const WheelPowerCurve& curve, char decimalSeparator);
// Why the pull is partial, its reasons joined; empty when it is complete.
std::string PartialText(const WheelPowerCurve& curve, char decimalSeparator);
