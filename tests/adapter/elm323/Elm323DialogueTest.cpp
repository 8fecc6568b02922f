#include <gtest/gtest.h>

#include <algorithm>

#include "Fakes.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"

namespace {

// A dialogue wired to fakes; what its answers report is acted on as the
// core and the session act on it: a failed set-up disconnects, the link
// proved is shown.
struct DialogueFixture {
  // The lines appended after the trace line of the last answer.
  std::vector<std::string> LinesAfterTrace(size_t before) const {
    return {log.lines.begin() + static_cast<long>(before) + 1, log.lines.end()};
  }

  // Hands one answer to the dialogue and notes what it meant.
  void Answer(std::string_view answer) {
    const AnswerMeaning m = dialogue.HandleAnswer(answer, phase);
    if (m.kind == AnswerMeaning::Kind::kEngineSpeed) speedAnswers.push_back("410C" + m.field);
    if (m.kind == AnswerMeaning::Kind::kWrongPid) speedAnswers.emplace_back("wrong PID");
    if (m.link.setup == LinkSetup::kReady) view.ShowPhase(LinkPhase::kReady);
    phase = PhaseAfterAnswer(phase, m.link.setup);
    if (m.link.setup == LinkSetup::kFailed) Disconnect();
  }
  void Disconnect() {
    log.Append("Fermeture du port...");
    dialogue.End();
    phase = LinkPhase::kIdle;
    view.phase = LinkPhase::kIdle;
  }
  // The numbered state: a set-up's own, or past it the polling loop's phase.
  void SetState(int state) {
    dialogue.SetLinkState(std::min(state, static_cast<int>(stReady)));
    phase = state == stIdle            ? LinkPhase::kIdle
            : state < stReady          ? LinkPhase::kConnecting
            : state == stObserving     ? LinkPhase::kObserving
            : state == stManualCommand ? LinkPhase::kManualCommand
                                       : LinkPhase::kReady;
  }
  int State() const { return dialogue.TracedState(phase); }

  FakeSessionLog log;
  RecordingSender sender;
  FakeSessionView view;
  Elm323Dialogue dialogue{AdapterContext{log, sender}};
  LinkPhase phase = LinkPhase::kConnecting;  // as the polling loop has it
  // The engine speeds, and the wrong PIDs the polling loop asks again for.
  std::vector<std::string> speedAnswers;
};

const std::string kWarning = "Attention : donnée ou erreur non traitée";
const std::string kInitWarning = "Possible échec de la séquence d'initialisation.";
const std::string kBusOk = "BUS INIT: ...OK\r41 1C 01\r\r>";
const std::string kBusErr = "BUS INIT: ...ERROR\r\r>";
const std::string kSpeed = "41 0C 1A F8\r\r>";

struct Row {
  int state;
  std::string answer;
  int stateAfter;
  std::string sent;
  std::vector<std::string> lines;
  bool linkProved = false;
  std::vector<std::string> speedAnswers = {};
};

class Elm323DialogueTable : public testing::TestWithParam<Row> {};

TEST_P(Elm323DialogueTable, MovesStateSendsAndReports) {
  const Row& row = GetParam();
  DialogueFixture f;
  f.SetState(row.state);
  f.Answer(row.answer);
  EXPECT_EQ(f.State(), row.stateAfter);
  EXPECT_EQ(f.sender.sent, row.sent);
  EXPECT_EQ(f.LinesAfterTrace(0), row.lines);
  EXPECT_EQ(f.view.Proved(), row.linkProved);
  EXPECT_EQ(f.speedAnswers, row.speedAnswers);
}

const std::string kManual = "Réponse à la commande manuelle :";

INSTANTIATE_TEST_SUITE_P(
    Transitions, Elm323DialogueTable,
    testing::Values(
        // The connection sequence and its fall-back.
        Row{1,
            "atz\r\r\rELM323 v2.0\r\r>",
            2,
            "ate0\r",
            {"Interface ELM323 détectée. Désactivation de l'écho."}},
        Row{1,
            "ELM323 v2.0\r\r>",
            2,
            "ate0\r",
            {"Interface ELM323 détectée. Désactivation de l'écho."}},
        Row{2, "ate0\rOK\r\r>", 3, "011c\r", {"Echo désactivé. Initialisation du bus."}},
        Row{3, kBusOk, 6, "010c\r", {"Connection établie. Standard : OBD II"}},
        Row{3,
            kBusErr,
            4,
            "atfi\r",
            {"Erreur d'initialisation. Tentative d'iniatialisation rapide"}},
        Row{4, "atfi\rOK\r\r>", 5, "011c\r", {"Initilisation rapide du bus."}},
        Row{5, "BUS INIT: OK\r41 1C 06\r\r>", 6, "010c\r", {"Connection établie. Standard : EOBD"}},
        Row{5, kBusErr, 0, "", {"Echec de l'initialisation.", "Fermeture du port..."}},
        Row{6, kSpeed, 7, "", {"Connection fonctionnelle."}, true},
        // Standard labels from a short or unknown code.
        Row{3, "BUS INIT: ...OK\r\r>", 6, "010c\r", {"Connection établie. Standard : Inconnu"}},
        Row{3,
            "BUS INIT: ...OK\r41 1C 0A\r\r>",
            6,
            "010c\r",
            {"Connection établie. Standard : Inconnu"}},
        // Polling: speed answers go to the polling loop; others are corrected by it.
        Row{8, kSpeed, 8, "", {}, false, {"410C1AF8"}},
        Row{8, "41 0c 1a f8\r\r>", 8, "", {}, false, {}},
        Row{8,
            "41 1C 06\r\r>",
            8,
            "",
            {"Arrivée de données innatendues, correction."},
            false,
            {"wrong PID"}},
        Row{8,
            "41\r\r>",
            8,
            "",
            {"Arrivée de données innatendues, correction."},
            false,
            {"wrong PID"}},
        // The manual command's answer, then the class messages.
        Row{9,
            "?\r\r>",
            7,
            "",
            {kManual, "?\r\r>", "L'interface n'a pas pu interpreter la commande."}},
        Row{9, "OK\r\r>", 7, "", {kManual, "OK\r\r>", "Réponse invalide."}},
        Row{9,
            "NO DATA\r\r>",
            7,
            "",
            {kManual, "NO DATA\r\r>", "Le calculateur ne fournit pas cette donnée"}},
        Row{9, kBusErr, 7, "", {kManual, kBusErr, "Déconnection du bus ?"}},
        Row{9, kSpeed, 7, "", {kManual, kSpeed}},
        Row{9, "\xE9t\xE9\r>", 7, "", {kManual, "\xC3\xA9t\xC3\xA9\r>", "Réponse invalide."}},
        // Unexpected data and error answers.
        Row{3, kSpeed, 3, "", {"Arrivée de données innatendues."}},
        Row{0, kSpeed, 0, "", {"Arrivée de données innatendues."}},
        Row{2, "OK\r\r>", 2, "", {"Réponse invalide."}},
        Row{0, "?\r\r>", 0, "", {"L'interface n'a pas pu interpreter la commande."}},
        Row{6, "NO DATA\r\r>", 6, "", {"Le calculateur ne fournit pas cette donnée"}},
        Row{8, "NO DATA\r\r>", 8, "", {"Le calculateur ne fournit pas cette donnée"}},
        Row{7, kBusErr, 7, "", {"Déconnection du bus ?"}},
        Row{8, kBusErr, 8, "", {"Déconnection du bus ?"}},
        // Answers no step takes.
        Row{4, kBusErr, 4, "", {kWarning, kInitWarning}},
        Row{6, kBusErr, 6, "", {kWarning, kInitWarning}},
        Row{6, "41 1C 06\r\r>", 6, "", {kWarning, kInitWarning}},
        Row{2, "ELM323 v2.0\r\r>", 2, "", {kWarning, kInitWarning}},
        Row{7, kSpeed, 7, "", {kWarning}}, Row{8, kBusOk, 8, "", {kWarning}}));

TEST(Elm323DialogueTest, TraceLineShowsTheStateOnEntry) {
  DialogueFixture f;
  f.SetState(stSpeedCheckSent);
  f.Answer(kSpeed);
  f.Answer("\r>");
  EXPECT_EQ(f.log.lines[0], "410c1af8 : ANSW 6");
  EXPECT_EQ(f.log.lines[2], " : UNDEF 7");
}

// The answers a real chip sends, from the reset to the proved link.
TEST(Elm323DialogueTest, FullSequenceProvesTheLink) {
  DialogueFixture f;
  f.SetState(stResetSent);
  for (const char* answer : {"atz\r\r\rELM323 v2.0\r\r>", "ate0\rOK\r\r>",
                             "BUS INIT: ...OK\r41 1C 01\r\r>", kSpeed.c_str()}) {
    f.Answer(answer);
  }
  EXPECT_EQ(f.State(), stReady);
  EXPECT_EQ(f.sender.sent, "ate0\r011c\r010c\r");
  EXPECT_EQ(f.log.lines,
            (std::vector<std::string>{
                "atzelm323v20 : ATZ 1", "Interface ELM323 détectée. Désactivation de l'écho.",
                "ate0ok : ATE0 2", "Echo désactivé. Initialisation du bus.",
                "businitok411c01 : BUS_OK 3", "Connection établie. Standard : OBD II",
                "410c1af8 : ANSW 6", "Connection fonctionnelle."}));
  EXPECT_TRUE(f.view.Proved());
}

TEST(Elm323DialogueTest, FallBackToFastInitiation) {
  DialogueFixture f;
  f.SetState(stBusInitSent);
  f.Answer(kBusErr);
  // With echo off a real chip answers atfi with a bare OK: the dialogue waits.
  f.Answer("OK\r\r>");
  EXPECT_EQ(f.State(), stFastInitSent);
  EXPECT_EQ(f.log.lines.back(), "Réponse invalide.");
  f.Answer("atfi\rOK\r\r>");
  f.Answer("BUS INIT: OK\r41 1C 03\r\r>");
  f.Answer(kSpeed);
  EXPECT_EQ(f.sender.sent, "atfi\r011c\r010c\r");
  EXPECT_EQ(f.State(), stReady);
  EXPECT_EQ(f.log.lines[7], "Connection établie. Standard : OBD I/II");
}

TEST(Elm323DialogueTest, StandardLabels) {
  const std::string head = "BUSINITOK411C";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"01", "OBD II"},         {"02", "OBD"},  {"03", "OBD I/II"}, {"04", "OBD I"},
      {"05", "Non compatible"}, {"06", "EOBD"}, {"07", "Inconnu"},  {"0", "Inconnu"}};
  for (const auto& [code, label] : cases) {
    EXPECT_EQ(Elm323Dialogue::StandardLabel(head + code), label) << code;
  }
}

}  // namespace
