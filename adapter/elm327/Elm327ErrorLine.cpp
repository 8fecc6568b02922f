#include "adapter/elm327/Elm327ErrorLine.h"

namespace {

constexpr std::string_view kCheckIgnition = " : vérifiez le contact et la prise diagnostic.";
constexpr std::string_view kCheckWiring = " : vérifiez le branchement de l'interface.";

}  // namespace

std::string Elm327ErrorLine(const Elm327Answer& answer) {
  using Kind = Elm327AnswerKind;
  const std::string text = " (" + answer.errorText + ")";
  switch (answer.kind) {
    case Kind::kUnknownCommand: return "L'interface n'a pas pu interpreter la commande.";
    case Kind::kNoData: return "Le calculateur ne fournit pas cette donnée";
    case Kind::kStopped: return "L'interface a interrompu la requête" + text + ".";
    case Kind::kUnableToConnect:
      return "Le calculateur ne répond pas" + text + std::string(kCheckIgnition);
    case Kind::kBusInitError:
      return "Echec de l'initialisation du bus" + text + std::string(kCheckIgnition);
    case Kind::kBusBusy:
      return "Le bus est trop occupé pour émettre" + text + std::string(kCheckWiring);
    case Kind::kBusError: return "Signal invalide sur le bus" + text + std::string(kCheckWiring);
    case Kind::kCanError:
      return "Le bus CAN ne peut pas être lu" + text + std::string(kCheckIgnition);
    case Kind::kDataError: return "Réponse du calculateur incomplète ou incorrecte" + text + ".";
    case Kind::kChecksumError:
      return "Réponse du calculateur altérée, somme de contrôle fausse (<DATA ERROR).";
    case Kind::kRxError:
      return "Réponse du calculateur reçue avec une erreur sur le bus CAN (<RX ERROR).";
    case Kind::kBufferFull: return "Mémoire de l'interface pleine, réponses perdues" + text + ".";
    case Kind::kFbError:
      return "Défaut de retour du signal sur le bus" + text + std::string(kCheckWiring);
    case Kind::kLvReset: return "L'interface a redémarré sur une baisse de tension" + text + ".";
    case Kind::kActAlert: return "L'interface va se mettre en veille faute d'activité" + text + ".";
    case Kind::kLpAlert:
      return "L'interface va passer en basse consommation" + text + std::string(kCheckIgnition);
    case Kind::kInternalError: return "Erreur interne de l'interface" + text + ".";
    case Kind::kOk:
    case Kind::kBanner:
    case Kind::kData:
    case Kind::kGarbled: break;
  }
  return "Réponse invalide.";
}
