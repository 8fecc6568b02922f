#include "sim/scripts/AnswerScript.h"

#include <cctype>
#include <charconv>

namespace {

constexpr std::string_view kArrow = "->";
constexpr std::string_view kLineBreak = "\\r";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string CommandKey(std::string_view typed) {
  std::string key;
  for (char c : typed) {
    if (c != ' ' && c != '\t')
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

// "| MS" at the end of text: the delay, text cut before it; false when wrong.
bool TakeDelay(std::string_view& text, std::int64_t& delayUs, bool& given) {
  const std::size_t bar = text.rfind('|');
  given = bar != std::string_view::npos;
  if (!given) return true;
  const std::string_view digits = Trimmed(text.substr(bar + 1));
  std::int64_t ms = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
      ms < 0) {
    return false;
  }
  delayUs = ms * 1000;
  text = Trimmed(text.substr(0, bar));
  return true;
}

std::optional<AnswerScript::Rule> ParseRule(std::string_view line) {
  AnswerScript::Rule rule;
  bool delayGiven = false;
  if (!TakeDelay(line, rule.delayUs, delayGiven)) return std::nullopt;
  const std::size_t arrow = line.find(kArrow);
  if (arrow == std::string_view::npos && !delayGiven) return std::nullopt;
  rule.command = CommandKey(line.substr(0, arrow));
  if (arrow != std::string_view::npos) {
    rule.answer = std::string(Trimmed(line.substr(arrow + kArrow.size())));
  }
  if (rule.command.empty()) return std::nullopt;
  return rule;
}

}  // namespace

std::optional<AnswerScript> AnswerScript::Parse(std::string_view text, std::string& error) {
  AnswerScript script;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.starts_with('#')) continue;
    std::optional<Rule> rule = ParseRule(line);
    if (!rule) {
      error = "line " + std::to_string(number) +
              ": expected COMMAND -> ANSWER, COMMAND -> ANSWER | MS or COMMAND | MS";
      return std::nullopt;
    }
    script.rules_.push_back(std::move(*rule));
  }
  return script;
}

std::optional<AnswerScript::Outcome> AnswerScript::OutcomeOf(std::string_view command,
                                                             std::string_view eol,
                                                             std::int64_t atUs) const {
  const Rule* rule = Find(command);
  if (rule == nullptr) return std::nullopt;
  Outcome outcome{atUs + rule->delayUs, std::nullopt};
  if (rule->answer) outcome.text = Lines(*rule->answer, eol) + std::string(eol);
  return outcome;
}

const AnswerScript::Rule* AnswerScript::Find(std::string_view command) const {
  for (const Rule& rule : rules_) {
    if (rule.command == command) return &rule;
  }
  return nullptr;
}

std::string AnswerScript::Lines(std::string_view answer, std::string_view eol) {
  std::string text;
  while (true) {
    const std::size_t at = answer.find(kLineBreak);
    text += answer.substr(0, at);
    if (at == std::string_view::npos) return text;
    text += eol;
    answer.remove_prefix(at + kLineBreak.size());
  }
}
