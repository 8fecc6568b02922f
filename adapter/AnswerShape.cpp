#include "adapter/AnswerShape.h"

#include <cstddef>
#include <optional>

#include "common/HexDigit.h"
#include "common/Service01Pid.h"

namespace {

// The byte whose two hex digits are at j, a space before them skipped; j
// moves past them.
std::optional<int> HexByte(std::string_view text, std::size_t& j) {
  std::size_t k = j;
  if (k < text.size() && text[k] == ' ') ++k;
  if (k + 2 > text.size() || HexDigitValue(text[k]) < 0 || HexDigitValue(text[k + 1]) < 0)
    return std::nullopt;
  j = k + 2;
  return HexDigitValue(text[k]) * 16 + HexDigitValue(text[k + 1]);
}

// Where a service-01 answer starts at i ("41", then each PID with its data
// bytes), marks the data bytes' digits; the index past the last PID read, i
// when none.
std::size_t MarkValues(std::string_view text, std::size_t i, std::vector<bool>& digit) {
  if (text.substr(i, 2) != "41") return i;
  std::size_t end = i;
  std::size_t j = i + 2;
  while (const std::optional<int> pid = HexByte(text, j)) {
    std::vector<std::size_t> values;
    for (int left = Service01DataBytes(*pid); left > 0 && HexByte(text, j); --left) {
      values.push_back(j - 2);
    }
    if (values.empty() || values.size() != static_cast<std::size_t>(Service01DataBytes(*pid))) {
      break;
    }
    for (const std::size_t at : values) digit[at] = digit[at + 1] = true;
    end = j;
  }
  return end;
}

}  // namespace

RepeatShape AnswerShape(std::string_view answer, std::string_view request) {
  std::vector<bool> digit(answer.size(), false);
  for (std::size_t i = 0; i < answer.size(); ++i) {
    const std::size_t end = MarkValues(answer, i, digit);
    if (end > i) i = end - 1;
  }
  return {std::string(answer), std::move(digit), std::string(request)};
}
