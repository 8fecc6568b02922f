#include "link/ConnectionDialogue.h"

#include <array>

#include "common/LinkState.h"
#include "common/Win1252.h"

namespace {

// Sent when polling receives a service-01 answer that is not an engine speed:
// the engine-speed request again, so the interface's last command is once
// more the one the polling loop repeats.
constexpr std::string_view kCorrectionRequest = "010c\r";

bool IsSpeedAnswer(const ClassifiedAnswer& a) {
  return a.answerClass == AnswerClass::ANSW && a.lowerFiltered.starts_with("410c");
}

}  // namespace

ConnectionDialogue::ConnectionDialogue(int& linkState, SessionLog& log, CommandSender& sender,
                                       WindowControls& controls)
    : linkState_(linkState), log_(log), sender_(sender), controls_(controls) {}

std::string ConnectionDialogue::StandardLabel(std::string_view filtered) {
  struct Standard {
    std::string_view code;
    std::string_view label;
  };
  constexpr std::array<Standard, 6> kStandards = {{{"01", "OBD II"},
                                                   {"02", "OBD"},
                                                   {"03", "OBD I/II"},
                                                   {"04", "OBD I"},
                                                   {"05", "Non compatible"},
                                                   {"06", "EOBD"}}};
  if (filtered.size() < 15) return "Inconnu";
  const std::string_view code = filtered.substr(13, 2);
  for (const Standard& s : kStandards) {
    if (s.code == code) return std::string(s.label);
  }
  return "Inconnu";
}

void ConnectionDialogue::HandleAnswer(std::string_view answer) {
  const ClassifiedAnswer a = ClassifyAnswer(answer);
  log_.Append(a.lowerFiltered + " : " + std::string(TokenOf(a.answerClass)) + " " +
              std::to_string(linkState_));
  const AnswerClass c = a.answerClass;
  bool handled = false;
  handled |= ResetAnswered(c);
  handled |= EchoOffAnswered(c);
  handled |= BusInitialised(a);
  handled |= FastInitAnswered(c);
  handled |= LinkProved(a);
  handled |= ManualCommandAnswered(answer);
  PassSpeedAnswer(a);
  handled |= FirstInitFailed(c);
  handled |= SecondInitFailed(c);
  handled |= EarlyData(c);
  handled |= PollingAnswerChecked(a);
  handled |= ErrorAnswerReported(c);
  ReportUnhandled(handled);
}

bool ConnectionDialogue::ResetAnswered(AnswerClass c) {
  if (linkState_ != stResetSent || c != AnswerClass::ATZ) return false;
  linkState_ = stEchoOffSent;
  log_.Append("Interface ELM323 détectée. Désactivation de l'écho.");
  sender_.Send("ate0\r");
  return true;
}

bool ConnectionDialogue::EchoOffAnswered(AnswerClass c) {
  if (linkState_ != stEchoOffSent || c != AnswerClass::ATE0) return false;
  linkState_ = stBusInitSent;
  log_.Append("Echo désactivé. Initialisation du bus.");
  sender_.Send("011c\r");
  return true;
}

bool ConnectionDialogue::BusInitialised(const ClassifiedAnswer& a) {
  if ((linkState_ != stBusInitSent && linkState_ != stFastBusInitSent) ||
      a.answerClass != AnswerClass::BUS_OK) {
    return false;
  }
  const std::string label = StandardLabel(a.filtered);
  linkState_ = stSpeedCheckSent;
  log_.Append("Connection établie. Standard : " + label);
  sender_.Send("010c\r");
  return true;
}

bool ConnectionDialogue::FastInitAnswered(AnswerClass c) {
  if (linkState_ != stFastInitSent || c != AnswerClass::ATFI) return false;
  linkState_ = stFastBusInitSent;
  log_.Append("Initilisation rapide du bus.");
  sender_.Send("011c\r");
  return true;
}

bool ConnectionDialogue::LinkProved(const ClassifiedAnswer& a) {
  if (linkState_ != stSpeedCheckSent || !IsSpeedAnswer(a)) return false;
  linkState_ = stReady;
  log_.Append("Connection fonctionnelle.");
  controls_.SetConnectedLamp(true);
  controls_.SetEnabled(Button::btMCmd, true);
  controls_.SetEnabled(Button::btObs, true);
  controls_.SetEnabled(Button::btDemAcq, true);
  controls_.SetEnabled(Button::btStopAcq, true);
  return true;
}

bool ConnectionDialogue::ManualCommandAnswered(std::string_view raw) {
  if (linkState_ != stManualCommand) return false;
  log_.Append("Réponse à la commande manuelle :");
  log_.Append(Win1252ToUtf8(raw));
  linkState_ = stReady;
  return true;
}

void ConnectionDialogue::PassSpeedAnswer(const ClassifiedAnswer& a) {
  if (linkState_ == stObserving && a.answerClass == AnswerClass::ANSW && speedAnswer_) {
    speedAnswer_(a.filtered);
  }
}

bool ConnectionDialogue::FirstInitFailed(AnswerClass c) {
  if (linkState_ != stBusInitSent || c != AnswerClass::BUS_ERR) return false;
  linkState_ = stFastInitSent;
  log_.Append("Erreur d'initialisation. Tentative d'iniatialisation rapide");
  sender_.Send("atfi\r");
  return true;
}

bool ConnectionDialogue::SecondInitFailed(AnswerClass c) {
  if (linkState_ != stFastBusInitSent || c != AnswerClass::BUS_ERR) return false;
  log_.Append("Echec de l'initialisation.");
  if (disconnect_) disconnect_();
  return true;
}

bool ConnectionDialogue::EarlyData(AnswerClass c) {
  if (linkState_ > stFastBusInitSent || c != AnswerClass::ANSW) return false;
  log_.Append("Arrivée de données innatendues.");
  return true;
}

bool ConnectionDialogue::PollingAnswerChecked(const ClassifiedAnswer& a) {
  if (linkState_ != stObserving || a.answerClass != AnswerClass::ANSW) return false;
  if (!a.lowerFiltered.starts_with("410c")) {
    log_.Append("Arrivée de données innatendues, correction.");
    sender_.Send(kCorrectionRequest);
  }
  return true;
}

bool ConnectionDialogue::ErrorAnswerReported(AnswerClass c) {
  bool handled = false;
  if (c == AnswerClass::UNDEF) {
    log_.Append("Réponse invalide.");
    handled = true;
  }
  if (c == AnswerClass::UNKN) {
    log_.Append("L'interface n'a pas pu interpreter la commande.");
    handled = true;
  }
  if (c == AnswerClass::NODATA) {
    log_.Append("Le calculateur ne fournit pas cette donnée");
    handled = true;
  }
  if (linkState_ >= stReady && c == AnswerClass::BUS_ERR) {
    log_.Append("Déconnection du bus ?");
    handled = true;
  }
  return handled;
}

void ConnectionDialogue::ReportUnhandled(bool handled) {
  if (handled) return;
  log_.Append("Attention : donnée ou erreur non traitée");
  if (linkState_ < stReady) log_.Append("Possible échec de la séquence d'initialisation.");
}
