#include "sim/elm327/Elm327Settings.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kOk = "OK";
constexpr std::string_view kUnknown = "?";
constexpr std::string_view kInterfaceName = "OBDII to RS232 Interpreter";
constexpr int kBatteryCentivolts = 1420;
constexpr int kSummaryParameters = 0x30;
constexpr int kSummaryColumns = 4;

int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits)
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  return value;
}

std::string HexByte(int value) {
  std::array<char, 3> text{};
  std::snprintf(text.data(), text.size(), "%02X", value & 0xFF);
  return text.data();
}

std::string Volts(int centivolts) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%d.%dV", centivolts / 100, centivolts % 100 / 10);
  return text.data();
}

// PP hh OFF, PP hh ON, PP hh SV yy; FF with ON or OFF: every one.
std::string SetParameter(std::string_view argument, Elm327Stored& stored) {
  const int number = HexValue(argument.substr(0, 2));
  const std::string_view what = argument.substr(2);
  if (what.starts_with("sv")) {
    if (number == 0xFF) return std::string(kUnknown);
    stored.parameters[number].value = HexValue(what.substr(2));
    return std::string(kOk);
  }
  if (number == 0xFF) {
    for (int n = 0; n < kSummaryParameters; ++n) stored.parameters[n].on = what == "on";
  } else {
    stored.parameters[number].on = what == "on";
  }
  return std::string(kOk);
}

std::string ParameterSummary(const Elm327Stored& stored, std::string_view eol) {
  std::string text;
  for (int n = 0; n < kSummaryParameters; ++n) {
    const auto found = stored.parameters.find(n);
    const Elm327Stored::Parameter p =
        found == stored.parameters.end() ? Elm327Stored::Parameter{} : found->second;
    text += HexByte(n) + ":" + HexByte(p.value) + " " + (p.on ? "N" : "F");
    const bool lineEnd = n % kSummaryColumns == kSummaryColumns - 1;
    if (lineEnd && n + 1 < kSummaryParameters) text += eol;
    if (!lineEnd) text += "  ";
  }
  return text;
}

std::string StoreIdentifier(std::string_view argument, Elm327Stored& stored) {
  if (stored.identifier) return std::string(kUnknown);
  std::string identifier;
  for (char c : argument) {
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper < 0x21 || upper > 0x5F) return std::string(kUnknown);
    identifier += upper;
  }
  stored.identifier = identifier;
  return std::string(kOk);
}

std::string CalibrateVoltage(std::string_view digits, Elm327Stored& stored) {
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::string(kUnknown);
  }
  const int centivolts = std::stoi(std::string(digits));
  stored.centivolts = centivolts == 0 ? std::optional<int>() : centivolts;
  return std::string(kOk);
}

}  // namespace

std::optional<std::string> Elm327Settings::Apply(const Elm327CommandMatch& match,
                                                 Elm327Stored& stored) {
  using E = Elm327Effect;
  const std::string_view arg = match.argument;
  const bool on = arg == "1";
  switch (match.command->effect) {
    case E::kAccept: return std::string(kOk);
    case E::kRefuse: return std::string(kUnknown);
    case E::kEcho: echo = on; break;
    case E::kLinefeeds: linefeeds = on; break;
    case E::kHeaders: headers = on; break;
    case E::kSpaces: spaces = on; break;
    case E::kDlc: dlc = on; break;
    case E::kResponses: responses = on; break;
    case E::kMemory: memory = on; break;
    case E::kCanFormatting: canFormatting = on; break;
    case E::kCanReceiveFilter:
      canFilter = arg.empty() ? std::optional<std::string>() : std::string(arg);
      break;
    case E::kSetHeader: header = std::string(arg); break;
    case E::kInitAddress: initAddress = HexValue(arg); break;
    case E::kDescription: return std::string(kInterfaceName);
    case E::kIdentifier: return stored.identifier.value_or(std::string(kUnknown));
    case E::kStoreIdentifier: return StoreIdentifier(arg, stored);
    case E::kReadData: return HexByte(stored.savedByte);
    case E::kSaveData: stored.savedByte = HexValue(arg); break;
    case E::kParameter: return SetParameter(arg, stored);
    case E::kParameterSummary: return ParameterSummary(stored, linefeeds ? "\r\n" : "\r");
    case E::kVoltage: return Volts(stored.centivolts.value_or(kBatteryCentivolts));
    case E::kCalibrateVoltage: return CalibrateVoltage(arg, stored);
    case E::kIgnition: return std::string("ON");
    case E::kActivityCount: return std::string("00");
    case E::kCanStatus: return std::string("T:00 R:00");
    default: return std::nullopt;
  }
  return std::string(kOk);
}
