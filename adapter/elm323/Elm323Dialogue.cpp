#include "adapter/elm323/Elm323Dialogue.h"

#include <optional>
#include <utility>

#include "adapter/ObdStandard.h"
#include "adapter/elm323/LinkState.h"
#include "common/Win1252.h"

namespace {

bool IsSpeedAnswer(const ClassifiedAnswer& a) {
  return a.answerClass == AnswerClass::ANSW && a.lowerFiltered.starts_with("410c");
}

}  // namespace

Elm323Dialogue::Elm323Dialogue(const AdapterContext& context) : context_(context) {}

void Elm323Dialogue::Start() {
  linkState_ = stResetSent;
  context_.sender.Send("atz\r");
  context_.log.Append("Réinitialisation de l'interface");
}

void Elm323Dialogue::Adopt() {
  linkState_ = stResetSent;
}

void Elm323Dialogue::End() {
  linkState_ = stIdle;
}

bool Elm323Dialogue::Detected() const {
  return linkState_ > stResetSent;
}

// While connecting the set-up's own state; after it, the loop's phase.
int Elm323Dialogue::TracedState(LinkPhase phase) const {
  switch (phase) {
    case LinkPhase::kReady: return stReady;
    case LinkPhase::kObserving: return stObserving;
    case LinkPhase::kManualCommand: return stManualCommand;
    default: return linkState_;
  }
}

std::string Elm323Dialogue::StandardLabel(std::string_view filtered) {
  if (filtered.size() < 15) return "Inconnu";
  return ObdStandardLabel(filtered.substr(13, 2));
}

AnswerMeaning Elm323Dialogue::HandleAnswer(std::string_view answer, LinkPhase phase) {
  // Past the connection the set-up is over, whatever step it had reached.
  if (phase != LinkPhase::kIdle && phase != LinkPhase::kConnecting) linkState_ = stReady;
  const ClassifiedAnswer a = ClassifyAnswer(answer);
  context_.log.Append(a.lowerFiltered + " : " + std::string(TokenOf(a.answerClass)) + " " +
                      std::to_string(TracedState(phase)));
  const AnswerClass c = a.answerClass;
  bool handled = false;
  handled |= ResetAnswered(c);
  handled |= EchoOffAnswered(c);
  handled |= BusInitialised(a);
  handled |= FastInitAnswered(c);
  handled |= LinkProved(a);
  handled |= ManualCommandAnswered(answer, phase);
  AnswerMeaning meaning = SpeedAnswer(a, phase);
  handled |= FirstInitFailed(c);
  handled |= SecondInitFailed(c);
  handled |= EarlyData(c, phase);
  handled |= PollingAnswerChecked(a, phase, meaning);
  handled |= ErrorAnswerReported(c, phase);
  ReportUnhandled(handled, phase);
  meaning.link = std::exchange(established_, {});
  return meaning;
}

bool Elm323Dialogue::ResetAnswered(AnswerClass c) {
  if (linkState_ != stResetSent || c != AnswerClass::ATZ) return false;
  linkState_ = stEchoOffSent;
  established_.interface = FoundInterface{"ELM323", std::nullopt};
  context_.log.Append("Interface ELM323 détectée. Désactivation de l'écho.");
  context_.sender.Send("ate0\r");
  return true;
}

bool Elm323Dialogue::EchoOffAnswered(AnswerClass c) {
  if (linkState_ != stEchoOffSent || c != AnswerClass::ATE0) return false;
  linkState_ = stBusInitSent;
  context_.log.Append("Echo désactivé. Initialisation du bus.");
  context_.sender.Send("011c\r");
  return true;
}

bool Elm323Dialogue::BusInitialised(const ClassifiedAnswer& a) {
  if ((linkState_ != stBusInitSent && linkState_ != stFastBusInitSent) ||
      a.answerClass != AnswerClass::BUS_OK) {
    return false;
  }
  const std::string label = StandardLabel(a.filtered);
  linkState_ = stSpeedCheckSent;
  established_.standard = label;
  context_.log.Append("Connection établie. Standard : " + label);
  context_.sender.Send("010c\r");
  return true;
}

bool Elm323Dialogue::FastInitAnswered(AnswerClass c) {
  if (linkState_ != stFastInitSent || c != AnswerClass::ATFI) return false;
  linkState_ = stFastBusInitSent;
  context_.log.Append("Initilisation rapide du bus.");
  context_.sender.Send("011c\r");
  return true;
}

bool Elm323Dialogue::LinkProved(const ClassifiedAnswer& a) {
  if (linkState_ != stSpeedCheckSent || !IsSpeedAnswer(a)) return false;
  linkState_ = stReady;
  established_.setup = LinkSetup::kReady;
  context_.log.Append("Connection fonctionnelle.");
  return true;
}

// The polling loop takes the link back to ready once the command is answered.
bool Elm323Dialogue::ManualCommandAnswered(std::string_view raw, LinkPhase phase) {
  if (TracedState(phase) != stManualCommand) return false;
  context_.log.Append("Réponse à la commande manuelle :");
  context_.log.Append(Win1252ToUtf8(raw));
  return true;
}

AnswerMeaning Elm323Dialogue::SpeedAnswer(const ClassifiedAnswer& a, LinkPhase phase) const {
  if (TracedState(phase) != stObserving || a.answerClass != AnswerClass::ANSW) return {};
  return AnswerMeaning::EngineSpeed(a.filtered);
}

bool Elm323Dialogue::FirstInitFailed(AnswerClass c) {
  if (linkState_ != stBusInitSent || c != AnswerClass::BUS_ERR) return false;
  linkState_ = stFastInitSent;
  context_.log.Append("Erreur d'initialisation. Tentative d'iniatialisation rapide");
  context_.sender.Send("atfi\r");
  return true;
}

bool Elm323Dialogue::SecondInitFailed(AnswerClass c) {
  if (linkState_ != stFastBusInitSent || c != AnswerClass::BUS_ERR) return false;
  established_.setup = LinkSetup::kFailed;
  context_.log.Append("Echec de l'initialisation.");
  return true;
}

bool Elm323Dialogue::EarlyData(AnswerClass c, LinkPhase phase) {
  if (TracedState(phase) > stFastBusInitSent || c != AnswerClass::ANSW) return false;
  context_.log.Append("Arrivée de données innatendues.");
  return true;
}

// A service-01 answer that is not an engine speed: the polling loop sends
// the engine-speed request again, so the interface's last command is once
// more the one the loop repeats.
bool Elm323Dialogue::PollingAnswerChecked(const ClassifiedAnswer& a, LinkPhase phase,
                                          AnswerMeaning& meaning) {
  if (TracedState(phase) != stObserving || a.answerClass != AnswerClass::ANSW) return false;
  if (!a.lowerFiltered.starts_with("410c")) {
    context_.log.Append("Arrivée de données innatendues, correction.");
    meaning = AnswerMeaning::WrongPid();
  }
  return true;
}

bool Elm323Dialogue::ErrorAnswerReported(AnswerClass c, LinkPhase phase) {
  bool handled = false;
  if (c == AnswerClass::UNDEF) {
    context_.log.Append("Réponse invalide.");
    handled = true;
  }
  if (c == AnswerClass::UNKN) {
    context_.log.Append("L'interface n'a pas pu interpreter la commande.");
    handled = true;
  }
  if (c == AnswerClass::NODATA) {
    context_.log.Append("Le calculateur ne fournit pas cette donnée");
    handled = true;
  }
  if (TracedState(phase) >= stReady && c == AnswerClass::BUS_ERR) {
    context_.log.Append("Déconnection du bus ?");
    handled = true;
  }
  return handled;
}

void Elm323Dialogue::ReportUnhandled(bool handled, LinkPhase phase) {
  if (handled) return;
  context_.log.Append("Attention : donnée ou erreur non traitée");
  if (TracedState(phase) < stReady)
    context_.log.Append("Possible échec de la séquence d'initialisation.");
}
