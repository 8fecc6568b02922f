#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Answers and delays a user sets for given commands, to play a chip the
// model does not: one rule a line,
//
//   COMMAND -> ANSWER        ANSWER instead of the model's own
//   COMMAND -> ANSWER | MS   the same, MS milliseconds after the command
//   COMMAND | MS             the model's own answer, MS milliseconds later
//
// COMMAND as typed (case and spaces do not matter: "AT S0" is "ats0");
// ANSWER's lines are separated by \r and printed with the chip's line ends,
// then the prompt; the model's settings do not change. Blank lines and
// lines starting with '#' are skipped.
class AnswerScript {
 public:
  struct Rule {
    std::string command;  // lowercase, without spaces
    std::optional<std::string> answer;
    std::int64_t delayUs = 0;
  };

  // The rules of that text, or the first wrong line's number and why.
  static std::optional<AnswerScript> Parse(std::string_view text, std::string& error);

  // What a chip does with a command (lowercase, without spaces) received at
  // atUs: at replyUs, print text (the rule's answer, each line ended by the
  // chip's eol) then the prompt, or without text carry the command out
  // itself. None when no rule names it.
  struct Outcome {
    std::int64_t replyUs;
    std::optional<std::string> text;
  };
  std::optional<Outcome> OutcomeOf(std::string_view command, std::string_view eol,
                                   std::int64_t atUs) const;
  // The rule for a command (lowercase, without spaces), if any.
  const Rule* Find(std::string_view command) const;
  // The answer's lines joined by that line end.
  static std::string Lines(std::string_view answer, std::string_view eol);

 private:
  std::vector<Rule> rules_;
};
