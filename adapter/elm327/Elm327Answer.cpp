#include "adapter/elm327/Elm327Answer.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Kind = Elm327AnswerKind;

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper;
}

std::string WithoutSpaces(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The non-empty lines between CRs and LFs, the prompt left out. NUL bytes,
// which some clones send around their answers, are dropped.
std::vector<std::string> SplitLines(std::string_view raw) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : raw) {
    if (c == '\0') continue;
    if (c == '\r' || c == '\n' || c == '>') {
      if (!Trimmed(line).empty()) lines.emplace_back(Trimmed(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!Trimmed(line).empty()) lines.emplace_back(Trimmed(line));
  return lines;
}

struct Message {
  std::string_view text;
  Kind kind;
};

// The chip's one-line answers, uppercase, whole lines; clones with spaces
// off print them without spaces ("NODATA"), which match too.
constexpr std::array<Message, 15> kMessages = {{
    {"OK", Kind::kOk},
    {"?", Kind::kUnknownCommand},
    {"NO DATA", Kind::kNoData},
    {"STOPPED", Kind::kStopped},
    {"UNABLE TO CONNECT", Kind::kUnableToConnect},
    {"BUS BUSY", Kind::kBusBusy},
    {"BUS ERROR", Kind::kBusError},
    {"CAN ERROR", Kind::kCanError},
    {"DATA ERROR", Kind::kDataError},
    {"BUFFER FULL", Kind::kBufferFull},
    {"FB ERROR", Kind::kFbError},
    {"LV RESET", Kind::kLvReset},
    {"ACT ALERT", Kind::kActAlert},
    {"!ACT ALERT", Kind::kActAlert},
    {"LP ALERT", Kind::kLpAlert},
}};

bool IsInternalError(std::string_view upper) {
  return upper.size() == 5 && upper.starts_with("ERR") && IsDigit(upper[3]) && IsDigit(upper[4]);
}

// The kind of one line that is not data.
Kind MessageKind(std::string_view upper) {
  const std::string packed = WithoutSpaces(upper);
  for (const Message& m : kMessages) {
    if (packed == WithoutSpaces(m.text)) return m.kind;
  }
  if (packed.starts_with("BUSINIT:") && packed.ends_with("ERROR")) return Kind::kBusInitError;
  if (packed.ends_with("<DATAERROR")) return Kind::kChecksumError;
  if (packed.ends_with("<RXERROR")) return Kind::kRxError;
  if (IsInternalError(upper)) return Kind::kInternalError;
  return Kind::kGarbled;
}

std::optional<Elm327DataLine> DataLine(std::string_view upper, bool headers) {
  const std::string hex = WithoutSpaces(upper);
  if (!std::all_of(hex.begin(), hex.end(), IsHexDigit)) return std::nullopt;
  return Elm327DataLine::Parse(hex, headers);
}

bool IsEcho(std::string_view line, std::string_view echo) {
  return !echo.empty() && UpperCase(WithoutSpaces(line)) == UpperCase(WithoutSpaces(echo));
}

bool IsBusInitOk(std::string_view upper) {
  const std::string packed = WithoutSpaces(upper);
  return packed.starts_with("BUSINIT:") && packed.ends_with("OK");
}

// The version after "ELM327" in a banner line, or none when the line is no banner.
std::optional<std::string> BannerVersion(std::string_view line) {
  const std::size_t at = UpperCase(line).find("ELM327");
  if (at == std::string::npos) return std::nullopt;
  return std::string(Trimmed(line.substr(at + 6)));
}

// A digit, a dot, a digit: "1.5" of "v1.5".
bool HoldsVersion(std::string_view line) {
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (IsDigit(line[i]) && line[i + 1] == '.' && IsDigit(line[i + 2])) return true;
  }
  return false;
}

// Printable text with a version and a letter beyond the hex digits, naming no ELM32x.
bool IsIdentity(std::string_view line) {
  const std::string upper = UpperCase(line);
  const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  const auto letter = [](char c) { return c >= 'G' && c <= 'Z'; };
  return std::all_of(upper.begin(), upper.end(), printable) &&
         std::any_of(upper.begin(), upper.end(), letter) && HoldsVersion(upper) &&
         upper.find("ELM32") == std::string::npos && MessageKind(upper) == Kind::kGarbled;
}

// Sorts the kept lines into the answer: a banner anywhere wins, then the
// first error text; otherwise every line must be data, or the answer is one
// "OK" or "?" line.
void ClassifyLines(Elm327Answer& answer, bool headers) {
  std::optional<Kind> single;
  bool allData = true;
  for (const std::string& line : answer.lines) {
    if (const auto version = BannerVersion(line)) {
      answer.kind = Kind::kBanner;
      answer.version = *version;
      return;
    }
    const std::string upper = UpperCase(line);
    if (const auto data = DataLine(upper, headers)) {
      answer.data.push_back(*data);
      continue;
    }
    allData = false;
    const Kind kind = MessageKind(upper);
    if (IsChipError(kind) && answer.errorText.empty()) {
      answer.kind = kind;
      answer.errorText = line;
    }
    single = kind;
  }
  if (!answer.errorText.empty()) return;
  if (answer.lines.empty()) return;
  if (allData) {
    answer.kind = Kind::kData;
  } else if (answer.lines.size() == 1) {
    answer.kind = *single;
  }
}

}  // namespace

Elm327Answer Elm327Answer::Classify(std::string_view raw, std::string_view echo, bool headers) {
  Elm327Answer answer;
  answer.trace = Trace(raw);
  const std::vector<std::string> lines = SplitLines(raw);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string upper = UpperCase(line);
    if (i == 0 && IsEcho(line, echo)) continue;
    if (upper.starts_with("SEARCHING")) continue;
    if (IsBusInitOk(upper)) {
      answer.busInitOk = true;
      continue;
    }
    answer.lines.push_back(line);
  }
  ClassifyLines(answer, headers);
  if (answer.kind != Kind::kData) answer.data.clear();
  if (answer.kind == Kind::kGarbled) {
    const auto identity = std::find_if(answer.lines.begin(), answer.lines.end(), IsIdentity);
    if (identity != answer.lines.end()) answer.identity = *identity;
  }
  return answer;
}

std::string Elm327Answer::Trace(std::string_view raw) {
  std::string trace;
  for (char c : raw) {
    const char lower = Lower(c);
    if ((lower >= 'a' && lower <= 'z') || IsDigit(lower) || lower == '?' || lower == '.') {
      trace += lower;
    }
  }
  return trace;
}

std::string Elm327Answer::WithoutNuls(std::string_view raw) {
  std::string kept(raw);
  std::erase(kept, '\0');
  return kept;
}

bool Elm327Answer::NamesAChip(std::string_view raw) {
  return !Classify(raw, "atz", false).identity.empty();
}

bool Elm327Answer::HoldsBanner(std::string_view raw) {
  const std::vector<std::string> lines = SplitLines(raw);
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return BannerVersion(line).has_value(); });
}
