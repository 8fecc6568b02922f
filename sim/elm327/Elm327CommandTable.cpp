/*
 * Recognises AT commands by a constant table of names and argument patterns. FindElm327Command
 * goes through the table in order, and where a name begins the text, TakesArgument tries the rest
 * against each alternative, character by character through Fits and CharFits. The first row that
 * fits wins, and its effect tells the model what to do. The text must come in lowercase and
 * without spaces, as the model's input buffer keeps it.
 */
#include "sim/elm327/Elm327CommandTable.h"

#include <array>

namespace {

using E = Elm327Effect;

// These are patterns, not values: the digits 0 and 1 stand for themselves, while each x takes one
// hex digit.
constexpr std::string_view kBit = "0|1";
constexpr std::string_view kByte = "xx";
// Three digits for an 11-bit identifier or eight for a 29-bit one; no length between them fits.
constexpr std::string_view kCanId = "xxx|xxxxxxxx";

// clang-format off
constexpr std::array kCommands = std::to_array<Elm327Command>({
    // general
    {"brd", kByte, true, E::kBaudRateDivisor, "the serial speed 4000 kbit/s / hh, with its handshake (the clones: ?)"},
    {"brt", kByte, true, E::kBaudRateTime, "the handshake's window, hh x 5 ms (00: 256 x 5 ms; 75 ms after reset)"},
    {"d", "", true, E::kDefaults, "settings to their defaults, the saved protocol, the bus closed"},
    {"e", kBit, true, E::kEcho, "echo of the host's characters off or on"},
    {"fe", "", true, E::kAccept, "OK"},
    {"i", "", true, E::kIdentify, "the banner: ELM327 v2.1 (genuine) or v1.5 (clone)"},
    {"l", kBit, true, E::kLinefeeds, "CR or CR LF line ends"},
    {"lp", "", true, E::kLowPower, "OK, then low power: the next character wakes it with a warm start"},
    {"m", kBit, true, E::kMemory, "M1: the protocol found becomes the default after a reset (M0 after reset)"},
    {"rd", "", true, E::kReadData, "the byte saved with SD (FF before any)"},
    {"sd", kByte, true, E::kSaveData, "saves the byte, kept over resets"},
    {"ws", "", true, E::kWarmStart, "settings reset, the banner after 50 ms"},
    {"z", "", true, E::kReset, "settings reset, the banner after 900 ms; input meanwhile lost"},
    {"@1", "", true, E::kDescription, "OBDII to RS232 Interpreter"},
    {"@2", "", true, E::kIdentifier, "the identifier stored with @3, ? before"},
    {"@3", "............", true, E::kStoreIdentifier, "stores 12 characters once; ? after"},
    // programmable parameters
    {"pp", "xxoff|xxon|xxsvxx", true, E::kParameter, "OK; the value and state show in PPS, no other effect"},
    {"pps", "", true, E::kParameterSummary, "the parameters 00 to 2F, four a line: hh:vv N|F"},
    // voltage
    {"cv", "xxxx", true, E::kCalibrateVoltage, "RV reads the volts given (0000: 14.2 V again)"},
    {"rv", "", true, E::kVoltage, "14.2V, or the calibrated value"},
    {"ign", "", true, E::kIgnition, "ON"},
    // OBD
    {"al", "", true, E::kAccept, "OK (requests of 7 bytes at most either way)"},
    {"amc", "", false, E::kActivityCount, "00: the bus is active"},
    {"amt", kByte, false, E::kAccept, "OK"},
    {"ar", "", true, E::kAccept, "OK"},
    {"at", "0|1|2", true, E::kAdaptiveTiming, "the wait after an answer: AT ST, 2 x measured + 8 ms, measured + 4 ms"},
    {"bd", "", true, E::kBufferDump, "the length of the last frame received and 12 bytes of it"},
    {"bi", "", true, E::kBypassInit, "the chosen protocol taken as up without initiation: a K-line ECU then stays silent"},
    {"dp", "", true, E::kDescribeProtocol, "the protocol's name, AUTO, first"},
    {"dpn", "", true, E::kDescribeProtocolNumber, "its number, A first when automatic"},
    {"h", kBit, true, E::kHeaders, "headers (CAN ID and PCI byte, ISO header and checksum) off or on"},
    {"ma", "", true, E::kMonitor, "monitors the bus (quiet without a tester) until a character: STOPPED"},
    {"mr", kByte, true, E::kMonitor, "as MA"},
    {"mt", kByte, true, E::kMonitor, "as MA"},
    {"nl", "", true, E::kAccept, "OK"},
    {"pc", "", true, E::kProtocolClose, "the bus closed: the next request connects again"},
    {"r", kBit, true, E::kResponses, "R0: the request is sent, the prompt follows at once without answers"},
    {"ra", kByte, true, E::kAccept, "OK"},
    {"s", kBit, false, E::kSpaces, "spaces between the bytes off or on (the clone: ?)"},
    {"sh", "xxx|xxxxxx", true, E::kSetHeader, "the requests' header: CAN 7DF all ECUs, 7E0/7E1 one, others none; K-line 68 6A xx all, others none"},
    {"sh", "xxxxxxxx", false, E::kSetHeader, "as SH xxyyzz"},
    {"sp", "x|ax|00", true, E::kSetProtocol, "the protocol for the next search or request, saved over resets (00: erased)"},
    {"sr", kByte, true, E::kAccept, "OK"},
    {"ss", "", true, E::kAccept, "OK"},
    {"st", kByte, true, E::kTimeout, "the answer timeout, hh x 4 ms (00: 200 ms)"},
    {"ta", kByte, true, E::kAccept, "OK"},
    {"tp", "x|ax", true, E::kTryProtocol, "as SP, not saved"},
    // J1850
    {"ifr", "0|1|2|h|s", true, E::kAccept, "OK"},
    // ISO 9141 and 14230
    {"fi", "", true, E::kFastInit, "on protocol 5: the fast initiation now (the ISO 9141 car fails it); else ?"},
    {"ib", "10|96", true, E::kAccept, "OK"},
    {"ib", "48", false, E::kAccept, "OK"},
    {"iia", kByte, true, E::kInitAddress, "the 5-baud initiation's address: only 33 wakes the ECU"},
    {"kw", "", true, E::kKeyWords, "the key bytes of the last K-line initiation: 1:08 2:08; ? before"},
    {"kw", kBit, true, E::kAccept, "OK"},
    {"si", "", true, E::kSlowInit, "on protocol 3 or 4: the 5-baud initiation now, BUS INIT: ...OK or ...ERROR; else ?"},
    {"sw", kByte, true, E::kAccept, "OK"},
    {"wm", "xx|xxxx|xxxxxx|xxxxxxxx|xxxxxxxxxx|xxxxxxxxxxxx", true, E::kAccept, "OK"},
    // CAN
    {"cea", "|xx", true, E::kAccept, "OK"},
    {"caf", kBit, true, E::kCanFormatting, "CAF0 on CAN: the host types the PCI byte, the answers show it"},
    {"cf", kCanId, true, E::kAccept, "OK"},
    {"cfc", kBit, true, E::kAccept, "OK"},
    {"cm", kCanId, true, E::kAccept, "OK"},
    {"cp", kByte, true, E::kAccept, "OK"},
    {"cra", "|www|wwwwwwww", true, E::kCanReceiveFilter, "only the ECUs whose ID matches answer (X: any digit); none given: all"},
    {"cs", "", true, E::kCanStatus, "T:00 R:00"},
    {"csm", kBit, true, E::kAccept, "OK"},
    {"d", kBit, true, E::kDlc, "D1 with headers on CAN: the length digit after the ID"},
    {"fcsm", "x", true, E::kAccept, "OK"},
    {"fcsh", kCanId, true, E::kAccept, "OK"},
    {"fcsd", "xx|xxxx|xxxxxx|xxxxxxxx|xxxxxxxxxx", true, E::kAccept, "OK"},
    {"pb", "xxxx", true, E::kAccept, "OK"},
    {"rtr", "", true, E::kAccept, "OK"},
    {"v", kBit, true, E::kAccept, "OK"},
    // J1939
    {"dm1", "", true, E::kMonitor, "as MA"},
    {"je", "", true, E::kAccept, "OK"},
    {"jhf", kBit, true, E::kAccept, "OK"},
    {"js", "", true, E::kAccept, "OK"},
    {"jtm1", "", true, E::kAccept, "OK"},
    {"jtm5", "", true, E::kAccept, "OK"},
    {"mp", "xxxx|xxxxx|xxxxxx|xxxxxxx", true, E::kMonitor, "as MA"},
});
// clang-format on

bool IsHexDigit(char c) {
  // Lowercase only, so "7DF" would fail where "7df" fits; the model lowers each character as it
  // arrives.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The letters x, w and the dot are wildcards, so a pattern cannot ask for one of them literally.
// Other characters must match exactly: in "xxsvxx" the s and v are fixed, and in "ax" the a is.
bool CharFits(char pattern, char c) {
  switch (pattern) {
    case 'x': return IsHexDigit(c);
    // The filter may itself contain x for a digit that does not matter, so "7ex" is taken as typed
    // and read later by the bus.
    case 'w': return IsHexDigit(c) || c == 'x';
    case '.': return true;
    default: return pattern == c;
  }
}

bool Fits(std::string_view pattern, std::string_view text) {
  // The whole text has to be used up, not only its beginning. Equal lengths also keep both indexes
  // in range below, and make the empty pattern fit the empty text alone.
  if (pattern.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!CharFits(pattern[i], text[i])) return false;
  }
  return true;
}

// Whether one of the '|'-separated alternatives takes the text.
bool TakesArgument(std::string_view alternatives, std::string_view text) {
  // For "x|ax|00" and the text "a6", "x" fails on length, then "ax" fits. An empty list counts as
  // one empty alternative, so the command takes no argument; a leading bar, as in "|xx", makes the
  // argument optional.
  while (true) {
    const std::size_t bar = alternatives.find('|');
    // Without a bar left, bar is npos and substr takes all that remains, so the last alternative
    // is tried before the loop gives up.
    if (Fits(alternatives.substr(0, bar), text)) return true;
    if (bar == std::string_view::npos) return false;
    // Drops the alternative just tried together with its bar, which leaves "ax|00" of "x|ax|00".
    // The view alone moves, the table's text does not change.
    alternatives.remove_prefix(bar + 1);
  }
}

}  // namespace

std::span<const Elm327Command> Elm327Commands() {
  // A view of the table itself, not a copy; it stays valid for the life of the program.
  return kCommands;
}

std::optional<Elm327CommandMatch> FindElm327Command(std::string_view text) {
  // By reference on purpose: the match keeps the row's address, which must point into the table
  // and not at a copy that ends with the loop.
  for (const Elm327Command& command : kCommands) {
    // A matching beginning is not enough, as names start one another. "dpn" begins with "d" and
    // with "dp", but neither takes "pn" or "n" as an argument, so the search goes on to "dpn". For
    // the same reason a name can have several rows: "kw" alone and "kw0" end at different ones.
    if (!text.starts_with(command.name)) continue;
    const std::string_view argument = text.substr(command.name.size());
    // The argument is a view into the caller's text and is empty when nothing follows the name;
    // the text must outlive the match.
    if (TakesArgument(command.arguments, argument)) return Elm327CommandMatch{&command, argument};
  }
  // A known name with an argument it does not take, such as "h2", ends here like an unknown name,
  // and the model answers "?" to both.
  return std::nullopt;
}
