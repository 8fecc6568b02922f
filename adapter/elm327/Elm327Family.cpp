#include "adapter/elm327/Elm327Family.h"

#include <array>

#include "adapter/elm327/Elm327Answer.h"
#include "adapter/elm327/Elm327Dialogue.h"

namespace {

constexpr std::array<int, 6> kSearchedBaudRates = {38400, 115200, 57600, 19200, 230400, 500000};

// Junk then CR: any ELM327 answers "?" and its prompt; what a wrong speed
// makes of the bytes seldom holds one.
constexpr std::string_view kProbe = "\x7f\x7f\r";

bool AnswersProbe(std::string_view answer) {
  return answer.find('?') != std::string_view::npos;
}

// Its banner, or a chip of the family under another name ("OBDII  v1.5"),
// which the dialogue then asks what it is.
bool AnswersReset(std::string_view answer) {
  return Elm327Answer::HoldsBanner(answer) || Elm327Answer::NamesAChip(answer);
}

std::unique_ptr<FamilyDialogue> MakeDialogue(const AdapterContext& context) {
  return std::make_unique<Elm327Dialogue>(context);
}

}  // namespace

AdapterFamily Elm327Family() {
  return AdapterFamily{"ELM327",     kSearchedBaudRates, kProbe, AnswersProbe, Elm327Answer::Trace,
                       AnswersReset, MakeDialogue,       true};
}
