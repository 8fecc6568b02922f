#include "app/WindowTexts.h"

#include <string_view>

namespace {

const char* const kHelpLines[] = {
    "OBD to Vantrel :",
    "Logiciel d'exportation de mesure temporelle de régime en vue d'une ",
    "exportation vers Vantrel.",
    "",
    "Mode d'emploi :",
    "-Sélection du Port de communication",
    "-Connecter l'interface au véhicule puis Connecter",
    "-Démarrer, et effectuer une acceleration à pleine charge du ralenti ",
    "au rupteur sur un rapport long (veuillez à votre propre sécurité en ce ",
    "faisant : route dégagée et cables de l'interface non gênants).",
    "-Stopper, sélectionner la zone temporelle d'exportation.",
    "-Exporter",
};

// The credits as the program holds them, the two lines parted by LF CR.
const char kAboutText[] =
    "OBD->Vantrel Beta 1.0, par le projet OBD2Vantrel (2026)\n\r"
    "Mesure du régime moteur par interface ELM323, pour Vantrel.";

// A message box draws CR and LF each as a break: LF CR, CR LF and a lone CR
// become one LF.
std::string OneBreakPerLine(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view two = text.substr(i, 2);
    if (two == "\n\r" || two == "\r\n") ++i;
    shown += text[i] == '\r' ? '\n' : text[i];
  }
  return shown;
}

}  // namespace

std::span<const char* const> WindowTexts::HelpLines() {
  return kHelpLines;
}

std::string WindowTexts::About() {
  return OneBreakPerLine(kAboutText);
}
