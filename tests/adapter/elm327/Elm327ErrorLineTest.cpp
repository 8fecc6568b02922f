/*
 * Checks the French line for each kind of adapter error by classifying a raw answer and giving the
 * result straight to Elm327ErrorLine. No dialogue takes part, so the new tries and failure lines
 * that follow such errors in a session do not appear here.
 */
#include <gtest/gtest.h>

#include "adapter/elm327/Elm327ErrorLine.h"

namespace {

struct Row {
  std::string raw;
  std::string line;
};

class Elm327ErrorLineTable : public testing::TestWithParam<Row> {};

// Classify must recognise the error first, so a row can fail through either function.
TEST_P(Elm327ErrorLineTable, OneFrenchLinePerError) {
  const Elm327Answer a = Elm327Answer::Classify(GetParam().raw, "", false);
  EXPECT_EQ(Elm327ErrorLine(a), GetParam().line);
}

// The text in brackets is quoted as received: CAN ERROR and CANERROR, sent with spaces off, give
// the same sentence around different quotes. SEARCHING... is left out of the quote, while BUS
// INIT: ... belongs to it. A leading < changes the meaning: DATA ERROR is an incomplete or
// incorrect answer, <DATA ERROR a wrong checksum. LV RESET has its own line here, though the
// dialogue reports it as a restart. In the last row the space after \x8a ends the escape before
// F8.
INSTANTIATE_TEST_SUITE_P(
    Errors, Elm327ErrorLineTable,
    testing::Values(
        Row{"?\r\r>", "L'interface n'a pas pu interpreter la commande."},
        Row{"NO DATA\r\r>", "Le calculateur ne fournit pas cette donnée"},
        Row{"STOPPED\r\r>", "L'interface a interrompu la requête (STOPPED)."},
        Row{"SEARCHING...\rUNABLE TO CONNECT\r\r>",
            "Le calculateur ne répond pas (UNABLE TO CONNECT) : vérifiez le contact et la prise "
            "diagnostic."},
        Row{"BUS INIT: ...ERROR\r\r>",
            "Echec de l'initialisation du bus (BUS INIT: ...ERROR) : vérifiez le contact et la "
            "prise diagnostic."},
        Row{"BUS BUSY\r\r>",
            "Le bus est trop occupé pour émettre (BUS BUSY) : vérifiez le branchement de "
            "l'interface."},
        Row{"BUS ERROR\r\r>",
            "Signal invalide sur le bus (BUS ERROR) : vérifiez le branchement de l'interface."},
        Row{"CAN ERROR\r\r>",
            "Le bus CAN ne peut pas être lu (CAN ERROR) : vérifiez le contact et la prise "
            "diagnostic."},
        Row{"DATA ERROR\r\r>", "Réponse du calculateur incomplète ou incorrecte (DATA ERROR)."},
        Row{"41 0C 1A F8 <DATA ERROR\r\r>",
            "Réponse du calculateur altérée, somme de contrôle fausse (<DATA ERROR)."},
        Row{"BUFFER FULL\r\r>", "Mémoire de l'interface pleine, réponses perdues (BUFFER FULL)."},
        Row{"FB ERROR\r\r>",
            "Défaut de retour du signal sur le bus (FB ERROR) : vérifiez le branchement de "
            "l'interface."},
        Row{"LV RESET\r\r>", "L'interface a redémarré sur une baisse de tension (LV RESET)."},
        Row{"ACT ALERT\r\r>", "L'interface va se mettre en veille faute d'activité (ACT ALERT)."},
        Row{"ERR94\r\r>", "Erreur interne de l'interface (ERR94)."},
        Row{"NODATA\r\r>", "Le calculateur ne fournit pas cette donnée"},
        Row{"CANERROR\r\r>",
            "Le bus CAN ne peut pas être lu (CANERROR) : vérifiez le contact et la prise "
            "diagnostic."},
        Row{"BUSINIT:...ERROR\r\r>",
            "Echec de l'initialisation du bus (BUSINIT:...ERROR) : vérifiez le contact et la "
            "prise diagnostic."},
        Row{"410C1A <RX ERROR\r\r>",
            "Réponse du calculateur reçue avec une erreur sur le bus CAN (<RX ERROR)."},
        Row{"LP ALERT\r\r>",
            "L'interface va passer en basse consommation (LP ALERT) : vérifiez le contact et la "
            "prise diagnostic."},
        Row{"41 0C 1\x8a F8\r\r>", "Réponse invalide."}));

}  // namespace
