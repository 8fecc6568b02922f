#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/ChipSchedule.h"
#include "sim/scripts/AnswerScript.h"

// How a simulated chip took a command under its answer script.
enum class ScriptedRun {
  kUnscripted,  // no rule names it: the chip runs it as its own, now
  kAnswered,    // the rule's answer, then the prompt, are planned
  kDelayed,     // the chip runs it as its own at the rule's time
};

// Plans the script's rule for a command (lowercase, without spaces) received
// at atUs on a chip's schedule: the rule's answer with the chip's line ends
// then the prompt, or the command carried out later (the chip's kExecute
// step). The same for the ELM323 and the ELM327: their Steps take the time,
// the text and the chip's Action in that order.
template <typename Action, typename Step, typename Arrival>
ScriptedRun PlanScripted(const AnswerScript& script, const std::string& command,
                         std::string_view eol, std::int64_t atUs,
                         ChipSchedule<Step, Arrival>& schedule) {
  const std::optional<AnswerScript::Outcome> outcome = script.OutcomeOf(command, eol, atUs);
  if (!outcome) return ScriptedRun::kUnscripted;
  if (!outcome->text) {
    schedule.Plan(Step{outcome->replyUs, command, Action::kExecute});
    return ScriptedRun::kDelayed;
  }
  schedule.Plan(Step{outcome->replyUs, *outcome->text});
  schedule.Plan(Step{outcome->replyUs, std::string(eol) + ">", Action::kPrompt});
  return ScriptedRun::kAnswered;
}
