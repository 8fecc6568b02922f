#include "adapter/elm323/Elm323Family.h"

#include "adapter/elm323/Elm323Dialogue.h"

namespace {

std::unique_ptr<FamilyDialogue> MakeDialogue(const AdapterContext& context) {
  return std::make_unique<Elm323Dialogue>(context);
}

}  // namespace

// Its reset starts every connection and its own dialogue knows its banner;
// it has no other speed, so no probe.
AdapterFamily Elm323Family() {
  return AdapterFamily{"ELM323", {}, "", nullptr, nullptr, nullptr, MakeDialogue};
}
