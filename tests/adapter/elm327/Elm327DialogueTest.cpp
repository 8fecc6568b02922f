/*
 * Feeds raw chip answers to the ELM327 dialogue and checks the command it sends back, the lines it
 * logs and the link phase that follows, from the reset through set-up to polling and manual
 * commands. The fixture plays the part of the core and the polling loop: it holds the phase, hands
 * it to the dialogue with each answer and moves it by what the answer reports. The dialogue
 * remembers its set-up step, so answers have to be played in order from a start. Tables of
 * exchanges describe whole set-ups, and helpers replay their first part to bring a fixture to the
 * step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>

#include "Fakes.h"
#include "adapter/elm327/Elm327Dialogue.h"

namespace {

// A dialogue wired to fakes; what its answers report is acted on as the
// core acts on it: a failed set-up counted as a disconnect, the link proved
// shown.
struct Elm327Fixture {
  // The bytes sent and the lines logged after the trace line, for one answer.
  struct Outcome {
    std::string sent;
    std::vector<std::string> lines;
  };

  // The steps keep to the order of the real loop: the dialogue handles the answer in the phase
  // where it arrived, the outcome is acted on, and then the phase moves. The slice of the log
  // starts one past the old size, so the dialogue has to log its trace line first for every
  // answer; without one the range would start beyond the end.
  Outcome Answer(std::string_view raw) {
    sender.sent.clear();
    const std::size_t before = log.lines.size();
    const AnswerMeaning m = dialogue.HandleAnswer(raw, phase);
    // The field holds the data digits alone, without header, mode or PID, so they are put back for
    // comparison: "7E804410C1AF8" has the field "1AF8" and is kept as "410C1AF8".
    if (m.kind == AnswerMeaning::Kind::kEngineSpeed) speedAnswers.push_back("410C" + m.field);
    // A failed set-up does not show in the phase, which stays at kConnecting, so this counter is
    // what tells a failure from a set-up still going on.
    if (m.link.setup == LinkSetup::kFailed) ++disconnects;
    if (m.link.setup == LinkSetup::kReady) view.ShowPhase(LinkPhase::kReady);
    phase = PhaseAfterAnswer(phase, m.link.setup);
    return {sender.sent, {log.lines.begin() + static_cast<long>(before) + 1, log.lines.end()}};
  }
  // The polling loop's moves of the phase.
  void Start() {
    // The phase is set as well as the dialogue started, because the dialogue does not hold the
    // phase: it is passed in with each answer.
    phase = LinkPhase::kConnecting;
    dialogue.Start();
  }
  // The request that StartPolling returns is dropped here; tests that care about its text call
  // StartPolling themselves. Call this once the set-up is ready, since the form of the request
  // depends on what the set-up found out.
  void Observe() {
    phase = LinkPhase::kObserving;
    dialogue.StartPolling();
  }
  void End() {
    dialogue.End();
    phase = LinkPhase::kIdle;
  }

  FakeSessionLog log;
  RecordingSender sender;
  FakeSessionView view;
  int disconnects = 0;
  // Gathers over the fixture's whole life, unlike the sent bytes, which are cleared for each
  // answer.
  std::vector<std::string> speedAnswers;
  // Declared after the log and the sender because members are built in the order of declaration
  // and the dialogue is built from both. The context gets no line whose speed may be raised, so
  // "atl0" is followed directly by "ath0" in the tables below.
  Elm327Dialogue dialogue{AdapterContext{log, sender}};
  LinkPhase phase = LinkPhase::kConnecting;  // as the polling loop has it
};

// One answer with the exact command expected for it. Leaving out the lines is a check too: the
// answer must then log nothing after its trace line.
struct Exchange {
  std::string answer;
  std::string sent;
  std::vector<std::string> lines = {};
};

// Plays the exchanges in order, each checked.
void Play(Elm327Fixture& f, const std::vector<Exchange>& exchanges) {
  // A mismatch does not stop the loop, so one wrong step can make later exchanges fail as well;
  // the first failure reported is the one to look at. The dialogue's state carries over, so a
  // sequence can be split over several calls.
  for (const Exchange& e : exchanges) {
    const Elm327Fixture::Outcome outcome = f.Answer(e.answer);
    EXPECT_EQ(outcome.sent, e.sent) << "after " << testing::PrintToString(e.answer);
    EXPECT_EQ(outcome.lines, e.lines) << "after " << testing::PrintToString(e.answer);
  }
}

const std::string kReady = "Connection fonctionnelle.";
// Logged when the trial of a request with a response count, such as "010c1", gets no usable engine
// speed; polling then asks "010C" instead of "010C1".
const std::string kPlain = "L'interface ne gère pas le nombre de réponses : requêtes simples.";

// A genuine chip on a USB cable (linefeeds on after the reset), a CAN car.
const std::vector<Exchange> kGenuineUpToSpeedCheck = {
    {"atz\r\n\r\n\r\nELM327 v1.5\r\n\r\n>",
     "ate0\r",
     {"Interface ELM327 v1.5 détectée (38400 bauds)."}},
    {"ate0\r\nOK\r\n\r\n>", "atl0\r"},
    {"OK\r\n\r\n>", "ath0\r"},
    {"OK\r\r>", "ats0\r"},
    {"OK\r\r>", "atat2\r"},
    {"OK\r\r>", "atsp0\r"},
    {"OK\r\r>", "011c\r"},
    {"SEARCHING...\r411C06\r\r>", "atdp\r", {"Connection établie. Standard : EOBD"}},
    {"AUTO, ISO 15765-4 (CAN 11/500)\r\r>", "010c\r", {"Protocole : ISO 15765-4 (CAN 11/500)."}},
};

// Two ECUs answer the speed check: headers go on, then the count trial asks for both.
const std::vector<Exchange> kTwoEcusTurnHeadersOn = {
    {"410C0FA0\r410C0FA0\r\r>",
     "ath1\r",
     {"Plusieurs calculateurs répondent (2) : en-têtes affichés pour reconnaître le moteur."}},
    {"OK\r\r>", "010c2\r"},
};

// The first exchanges of the genuine chip: up to the OBD-standard request.
std::vector<Exchange> UpToStandardRequest() {
  // Seven exchanges end with "011c" sent and not yet answered. The count is tied to the table
  // above: an exchange added before that request has to be counted here and in DriveTo.
  return {kGenuineUpToSpeedCheck.begin(), kGenuineUpToSpeedCheck.begin() + 7};
}

// Starts a genuine chip and plays it up to the count trial.
void ConnectUpToCountCheck(Elm327Fixture& f) {
  f.Start();
  Play(f, kGenuineUpToSpeedCheck);
  // One ECU answered the speed check, so the trial asks for one response: "010c" becomes "010c1".
  // With two answers it is "010c2", after the headers are turned on.
  Play(f, {{"410C0FA0\r\r>", "010c1\r"}});
}

TEST(Elm327Dialogue, GenuineChipFromResetToReady) {
  Elm327Fixture f;
  f.Start();
  EXPECT_EQ(f.sender.sent, "atz\r");
  EXPECT_EQ(f.phase, LinkPhase::kConnecting);
  // The reset alone proves nothing; the chip counts as detected once its banner has been read.
  EXPECT_FALSE(f.dialogue.Detected());
  Play(f, kGenuineUpToSpeedCheck);
  EXPECT_TRUE(f.dialogue.Detected());
  // The first speed answer passes the check and starts the count trial; the second shows that the
  // chip takes the count, and the link is ready with nothing more to send.
  Play(f, {{"410C0FA0\r\r>", "010c1\r"}, {"410C0FA2\r\r>", "", {kReady}}});
  EXPECT_EQ(f.phase, LinkPhase::kReady);
  EXPECT_TRUE(f.view.Proved());
  // Polling asks in capitals where the set-up used small letters, so the two can be told apart in
  // these checks. The trailing 1 is the number of ECUs found.
  EXPECT_EQ(f.dialogue.StartPolling(), "010C1\r");
  EXPECT_EQ(f.dialogue.SpeedRequest(), "010C1\r");
  // A bare carriage return makes an ELM327 repeat its last command, so a repeated poll costs one
  // byte on the line instead of six.
  EXPECT_EQ(f.dialogue.RepeatRequest(), "\r");
  EXPECT_TRUE(f.dialogue.HoldsWhileBusy());
  EXPECT_EQ(f.disconnects, 0);
}

TEST(Elm327Dialogue, EveryAnswerIsTracedWithItsStep) {
  Elm327Fixture f;
  ConnectUpToCountCheck(f);
  f.Answer("410C0FA2\r\r>");
  // Index 0 is the reset message and 2 the detection message, so the traces of the first, second
  // and seventh answers stand at 1, 3 and 8. The last trace is the one before the end, since the
  // message that the link works follows it.
  const std::vector<std::string> traces = {f.log.lines[1], f.log.lines[3], f.log.lines[8],
                                           f.log.lines.end()[-2]};
  EXPECT_EQ(f.log.lines[0], "Réinitialisation de l'interface");
  // A trace holds the answer in small letters without blanks, line ends or prompt, then its kind
  // and the step. The number is not a count of answers: "410c0fa2" is the eleventh answer here,
  // yet its step is 12, as the step that turns headers on was passed over.
  EXPECT_EQ(traces, (std::vector<std::string>{"atzelm327v1.5 : BANNER 1", "ate0ok : OK 2",
                                              "ok : OK 7", "410c0fa2 : ANSW 12"}));
}

TEST(Elm327Dialogue, CloneWithoutSpacesOffAndCount) {
  Elm327Fixture f;
  // The speed is set before the banner arrives because the detection message quotes it; the other
  // tests, which set none, expect 38400.
  f.dialogue.SetBaudRate(9600);
  // Adopt joins a dialogue whose reset is already out: it must send nothing, and the banner that
  // follows is handled as it is after Start.
  f.dialogue.Adopt();  // the reset went out at 9600 already
  EXPECT_EQ(f.sender.sent, "");
  Play(
      f,
      {
          {"atz\r\r\rELM327 v2.1\r\r>", "ate0\r", {"Interface ELM327 v2.1 détectée (9600 bauds)."}},
          {"ate0\rOK\r\r>", "atl0\r"},
          {"OK\r\r>", "ath0\r"},
          {"OK\r\r>", "ats0\r"},
          {"?\r\r>", "atat2\r", {"L'interface ne connaît pas ats0 : espaces conservés."}},
          {"?\r\r>",
           "atsp0\r",
           {"L'interface ne connaît pas atat2 : temporisation adaptative par défaut."}},
          {"OK\r\r>", "011c\r"},
          {"BUS INIT: ...OK\r41 1C 01 \r\r>", "atdp\r", {"Connection établie. Standard : OBD II"}},
          {"AUTO, ISO 9141-2\r\r>", "010c\r", {"Protocole : ISO 9141-2."}},
          {"41 0C 0F A0 \r\r>", "010c1\r"},
          {"NO DATA\r\r>", "", {kPlain, kReady}},
      });
  // The trial was answered "NO DATA", so the count is dropped from the requests, but the link is
  // ready all the same.
  EXPECT_EQ(f.dialogue.StartPolling(), "010C\r");
  EXPECT_EQ(f.dialogue.SpeedRequest(), "010C\r");
  f.Observe();
  // This chip refused "ats0", so its answers keep their spaces; they are removed and small hex
  // digits are raised, giving "410C1AF8".
  Play(f, {{"41 0C 1a f8 \r\r>", ""}});
  EXPECT_EQ(f.speedAnswers, std::vector<std::string>{"410C1AF8"});
}

class Elm327CountRefused : public testing::TestWithParam<std::string> {};

// The count trial is an option, not a condition: a refusal is not tried again and does not fail
// the set-up. The empty string expected as sent proves that no second trial goes out.
TEST_P(Elm327CountRefused, PlainRequestsFromThenOn) {
  Elm327Fixture f;
  ConnectUpToCountCheck(f);
  Play(f, {{GetParam(), "", {kPlain, kReady}}});
  EXPECT_EQ(f.phase, LinkPhase::kReady);
  EXPECT_EQ(f.dialogue.StartPolling(), "010C\r");
}

// Four ways for the trial to fail: a command not understood, no data, a garbled byte inside a
// speed answer, and a negative response to mode 01, which starts with 7F.
INSTANTIATE_TEST_SUITE_P(Answers, Elm327CountRefused,
                         testing::Values("?\r\r>", "NO DATA\r\r>", "410C0F\x8a\r\r>",
                                         "7F0112\r\r>"));

TEST(Elm327Dialogue, TwoEcusTurnHeadersOnAndOnlyTheEngineIsPassed) {
  Elm327Fixture f;
  f.Start();
  Play(f, kGenuineUpToSpeedCheck);
  Play(f, kTwoEcusTurnHeadersOn);
  // With headers on, a line reads as address, length, then data: "7E804410C0FA0" is 7E8, 04 and
  // 410C0FA0. As 7E8 is among the answers it is taken as the engine without a message.
  Play(f, {
              {"7E804410C0FA0\r7E904410C0FA0\r\r>", "", {kReady}},
          });
  EXPECT_EQ(f.dialogue.StartPolling(), "010C2\r");
  f.Observe();
  // The other ECU comes first and gives another value, 1AF0 against 1AF8, so picking a line by its
  // place would show. A line from 7E9 alone carries a well-formed speed but is still turned down
  // as unexpected.
  Play(f, {{"7E904410C1AF0\r7E804410C1AF8\r\r>", ""},
           {"7E904410C1B00\r\r>", "", {"Arrivée de données innatendues."}}});
  EXPECT_EQ(f.speedAnswers, std::vector<std::string>{"410C1AF8"});
}

struct FailRow {
  std::string answer;
  std::string line;
};

// GoogleTest prints the parameter through this operator; PrintToString escapes the carriage
// returns, which would otherwise garble the report.
std::ostream& operator<<(std::ostream& os, const FailRow& row) {
  return os << testing::PrintToString(row.answer);
}

class Elm327BusUnreachable : public testing::TestWithParam<FailRow> {};

// These two answers mean that the bus itself could not be reached, so the set-up fails on the
// first one, without the repeats that other errors get.
TEST_P(Elm327BusUnreachable, EndsTheSession) {
  Elm327Fixture f;
  f.Start();
  Play(f, UpToStandardRequest());
  Play(f, {{GetParam().answer, "", {GetParam().line, "Echec de l'initialisation."}}});
  EXPECT_EQ(f.disconnects, 1);
  EXPECT_FALSE(f.view.Proved());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Elm327BusUnreachable,
    testing::Values(FailRow{"SEARCHING...\rUNABLE TO CONNECT\r\r>",
                            "Le calculateur ne répond pas (UNABLE TO CONNECT) : vérifiez le "
                            "contact et la prise diagnostic."},
                    FailRow{"BUS INIT: ...ERROR\r\r>",
                            "Echec de l'initialisation du bus (BUS INIT: ...ERROR) : vérifiez "
                            "le contact et la prise diagnostic."}));

TEST(Elm327Dialogue, OtherErrorWhileConnectingIsTriedAgain) {
  Elm327Fixture f;
  f.Start();
  Play(f, UpToStandardRequest());
  // A busy bus may pass, so the same "011c" goes out again and the set-up stays at its step, with
  // no disconnect counted.
  Play(f, {{"BUS BUSY\r\r>",
            "011c\r",
            {"Le bus est trop occupé pour émettre (BUS BUSY) : vérifiez le branchement de "
             "l'interface.",
             "Nouvel essai de la commande 011c."}}});
  EXPECT_EQ(f.disconnects, 0);
  EXPECT_EQ(f.phase, LinkPhase::kConnecting);
}

// A car whose engine answers but does not report its OBD standard.
TEST(Elm327Dialogue, StandardNotReportedIsUnknownAndTheDialogueGoesOn) {
  Elm327Fixture f;
  f.Start();
  Play(f, UpToStandardRequest());
  // No data for the standard is an accepted outcome here, and the set-up moves on to "atdp". The
  // same answer to the speed check is tried again instead, because the link is of no use without
  // an engine speed.
  Play(
      f,
      {{"SEARCHING...\rNO DATA\r\r>",
        "atdp\r",
        {"Le calculateur ne fournit pas cette donnée", "Connection établie. Standard : Inconnu"}}});
  EXPECT_EQ(f.phase, LinkPhase::kConnecting);
}

TEST(Elm327Dialogue, ResetWithoutBannerIsNotDetected) {
  Elm327Fixture f;
  f.Start();
  // Before a banner there is no known chip to repeat a command to, so the answer is logged as
  // invalid and nothing is sent.
  Play(f, {{"\xf8\x80\x1c\r>", "", {"Réponse invalide."}}});
  EXPECT_FALSE(f.dialogue.Detected());
  EXPECT_EQ(f.phase, LinkPhase::kConnecting);
}

struct ObservedRow {
  std::string answer;
  std::string line;
};

std::ostream& operator<<(std::ostream& os, const ObservedRow& row) {
  return os << testing::PrintToString(row.answer);
}

class Elm327ObservingFault : public testing::TestWithParam<ObservedRow> {};

// Once polling, a fault costs one reading: it is logged in a single line, nothing is sent by the
// dialogue, and the phase stays at kObserving so that the loop can go on.
TEST_P(Elm327ObservingFault, LoggedAndNothingPassed) {
  Elm327Fixture f;
  ConnectUpToCountCheck(f);
  f.Answer("410C0FA2\r\r>");
  f.Observe();
  Play(f, {{GetParam().answer, "", {GetParam().line}}});
  EXPECT_TRUE(f.speedAnswers.empty());
  EXPECT_EQ(f.phase, LinkPhase::kObserving);
  EXPECT_EQ(f.disconnects, 0);
}

// Two rows hold a complete speed, 410C1AF8, beside an error text; the error wins and the speed is
// dropped. "410C1A" lacks one of the two data bytes and "410D32" answers another PID. The literal
// split after \x8a keeps the following F8 out of the escape, since a hex escape takes in every hex
// digit after it.
INSTANTIATE_TEST_SUITE_P(
    Answers, Elm327ObservingFault,
    testing::Values(
        ObservedRow{"NO DATA\r\r>", "Le calculateur ne fournit pas cette donnée"},
        ObservedRow{"STOPPED\r\r>", "L'interface a interrompu la requête (STOPPED)."},
        ObservedRow{"UNABLE TO CONNECT\r\r>",
                    "Le calculateur ne répond pas (UNABLE TO CONNECT) : vérifiez le contact et "
                    "la prise diagnostic."},
        ObservedRow{"CAN ERROR\r\r>",
                    "Le bus CAN ne peut pas être lu (CAN ERROR) : vérifiez le contact et la "
                    "prise diagnostic."},
        ObservedRow{"410C1AF8 <DATA ERROR\r\r>",
                    "Réponse du calculateur altérée, somme de contrôle fausse (<DATA ERROR)."},
        ObservedRow{"410C1AF8\rBUFFER FULL\r\r>",
                    "Mémoire de l'interface pleine, réponses perdues (BUFFER FULL)."},
        ObservedRow{"ERR94\r\r>", "Erreur interne de l'interface (ERR94)."},
        ObservedRow{"?\r\r>", "L'interface n'a pas pu interpreter la commande."},
        ObservedRow{"410C1\x8a"
                    "F8\r\r>",
                    "Réponse invalide."},
        ObservedRow{"410C1A\r\r>", "Arrivée de données innatendues."},
        ObservedRow{"410D32\r\r>", "Arrivée de données innatendues."}));

TEST(Elm327Dialogue, ManualCommandShowsTheRawAnswerThenReady) {
  Elm327Fixture f;
  ConnectUpToCountCheck(f);
  f.Answer("410C0FA2\r\r>");
  f.phase = LinkPhase::kManualCommand;
  // A manual answer is shown as it came, with its line ends and prompt. The byte B0, a degree sign
  // in Latin-1, is logged as its UTF-8 form C2 B0.
  Play(f, {{"12.4V\xb0\r\r>", "", {"Réponse à la commande manuelle :", "12.4V\xc2\xb0\r\r>"}}});
  // The phase goes back to kReady, not to kObserving: going on with polling is left to the loop.
  EXPECT_EQ(f.phase, LinkPhase::kReady);
}

// A clone that keeps echoing after "ate0", and one that sends NUL bytes
// around its answers: the set-up and the polling go on as with a genuine chip.
TEST(Elm327Dialogue, EchoLeftOnAndNulBytesAreDropped) {
  using namespace std::string_literals;
  Elm327Fixture f;
  f.Start();
  // The s suffix keeps the length of each literal; a string built from a plain literal would end
  // at its first NUL. The NULs stand before, inside and after the answers, and every command is
  // echoed although "ate0" was accepted.
  Play(f,
       {{"atz\r\rELM327 v1.5\r\r>"s, "ate0\r", {"Interface ELM327 v1.5 détectée (38400 bauds)."}},
        {"ate0\rOK\r\r>"s, "atl0\r"},
        {"atl0\rOK\r\r>\0"s, "ath0\r"},
        {"\0ath0\rOK\r\r>"s, "ats0\r"},
        {"ats0\rOK\r\r>"s, "atat2\r"},
        {"atat2\r\0OK\0\r\r>"s, "atsp0\r"},
        {"atsp0\rOK\r\r>"s, "011c\r"},
        {"011c\rSEARCHING...\r411C06\r\r>"s, "atdp\r", {"Connection établie. Standard : EOBD"}},
        {"atdp\rAUTO, ISO 15765-4 (CAN 11/500)\r\r>"s,
         "010c\r",
         {"Protocole : ISO 15765-4 (CAN 11/500)."}},
        {"010c\r410C0FA0\r\r>"s, "010c1\r"},
        {"010c1\r\0"
         "410C0FA2\r\r>"s,
         "",
         {kReady}}});
  f.Observe();
  // The literal is split after \0 because an octal escape takes up to three digits: "\0410C" would
  // begin with \041, an exclamation mark.
  Play(f, {{"010C1\r410C1AF8\r\r>"s, ""},
           {"\0"
            "410C1B00\r\r>"s,
            ""}});
  EXPECT_EQ(f.speedAnswers, (std::vector<std::string>{"410C1AF8", "410C1B00"}));
  // The trace is the last line, so nothing was logged after it, and it shows neither NUL nor echo.
  // Polled answers have a step number of their own, 14.
  EXPECT_EQ(f.log.lines.back(), "410c1b00 : ANSW 14");
  f.phase = LinkPhase::kManualCommand;
  // NUL bytes are the one thing taken out of this manual answer; the rest is shown unchanged.
  Play(f, {{"\0"
            "12.4V\0\r\r>"s,
            "",
            {"Réponse à la commande manuelle :", "12.4V\r\r>"}}});
}

// A clone under another name that restarts while polled is known by the name
// it reset with, and set up again.
TEST(Elm327Dialogue, ChipUnderAnotherNameRestartsAndIsSetUpAgain) {
  Elm327Fixture f;
  f.Start();
  // The banner does not name an ELM327, so the chip is asked "at@1" for its description before the
  // set-up goes on. The message quotes both texts, with the two blanks in the name kept.
  Play(f, {{"atz\r\rOBDII  v1.5\r\r>", "at@1\r"},
           {"at@1\rOBDII to RS232 Interpreter\r\r>",
            "ate0\r",
            {"Interface « OBDII  v1.5 » compatible ELM327 (OBDII to RS232 Interpreter) détectée "
             "(38400 bauds)."}}});
  EXPECT_TRUE(f.dialogue.Detected());
  // The first exchange of the genuine chip is left out: it is the banner, which the two exchanges
  // above have replaced.
  Play(f, {kGenuineUpToSpeedCheck.begin() + 1, kGenuineUpToSpeedCheck.end()});
  Play(f, {{"410C0FA0\r\r>", "010c1\r"}, {"410C0FA2\r\r>", "", {kReady}}});
  f.Observe();
  // This banner would not pass for an ELM327's by itself; it is recognised by the name learned at
  // the reset. The set-up starts again at "ate0", without a second "at@1".
  Play(f,
       {{"\r\rOBDII  v1.5\r\r>", "ate0\r", {"L'interface a redémarré : nouvelle configuration."}}});
  EXPECT_EQ(f.phase, LinkPhase::kConnecting);
}

TEST(Elm327Dialogue, IdleForgetsTheHeadersAndTheCount) {
  Elm327Fixture f;
  f.Start();
  Play(f, kGenuineUpToSpeedCheck);
  f.Answer("410C0FA0\r410C0FA0\r\r>");
  f.Answer("OK\r\r>");
  f.Answer("7E804410C0FA0\r7E904410C0FA0\r\r>");
  // An ASSERT, because the checks after End mean nothing unless headers and a count of two were in
  // use before it.
  ASSERT_EQ(f.dialogue.StartPolling(), "010C2\r");
  f.End();
  EXPECT_FALSE(f.dialogue.Detected());
  // After End the request is back to its plain form. A count kept from the last car would make the
  // next one wait for two ECUs.
  EXPECT_EQ(f.dialogue.StartPolling(), "010C\r");
  // A second connection: echo on again, headers off, one ECU.
  ConnectUpToCountCheck(f);
  EXPECT_TRUE(f.dialogue.Detected());
  Play(f, {{"410C0FA2\r\r>", "", {kReady}}});
  EXPECT_EQ(f.dialogue.StartPolling(), "010C1\r");
}

TEST(Elm327Dialogue, BannerTellsAnElm327Apart) {
  // The banner is found behind the echoed command and blank lines; the sister chip ELM323 is
  // refused.
  EXPECT_TRUE(Elm327Answer::HoldsBanner("atz\r\r\rELM327 v1.5\r\r>"));
  EXPECT_FALSE(Elm327Answer::HoldsBanner("atz\r\r\rELM323 v2.0\r\r>"));
}

// Where an answer shape arrives: a set-up step, polling or a manual command.
enum class Stage { kLinefeeds, kStandard, kProtocol, kSpeedCheck, kCountCheck, kPolling, kManual };

// A genuine chip brought to the stage, its answers so far checked.
void DriveTo(Elm327Fixture& f, Stage stage) {
  f.Start();
  // The number of exchanges to play for the first four stages, indexed by the enum's value: 2
  // leaves "atl0" waiting for its answer, 7 "011c", 8 "atdp" and 9 "010c". The order of the
  // enumerators therefore matters, both here and in the comparison below.
  const std::size_t exchanges[] = {2, 7, 8, 9};
  if (stage <= Stage::kSpeedCheck) {
    Play(f,
         {kGenuineUpToSpeedCheck.begin(),
          kGenuineUpToSpeedCheck.begin() + static_cast<long>(exchanges[static_cast<int>(stage)])});
    return;
  }
  Play(f, kGenuineUpToSpeedCheck);
  Play(f, {{"410C0FA0\r\r>", "010c1\r"}});
  if (stage == Stage::kCountCheck) return;
  Play(f, {{"410C0FA2\r\r>", "", {kReady}}});
  if (stage == Stage::kPolling) {
    f.Observe();
  } else {
    f.phase = LinkPhase::kManualCommand;
  }
}

// A trace is the squeezed answer, a colon, the kind in capitals and the step, as in "ate0ok : OK
// 2". The whole line has to match, so the French messages, which begin with a capital, are kept.
bool IsTrace(const std::string& line) {
  static const std::regex trace("[a-z0-9?.]* : [A-Z_]+ [0-9]+");
  return std::regex_match(line, trace);
}

// The last two fields have defaults that are checked like the rest: a row that leaves them out
// expects no disconnect and no engine speed.
struct ShapeRow {
  const char* name;
  Stage stage;
  std::vector<std::string> answers;  // in a row
  std::string sent;                  // all that was sent for them
  std::vector<std::string> lines;    // all they logged besides the trace lines
  LinkPhase phase;
  int disconnects = 0;
  std::vector<std::string> speeds = {};
};

std::ostream& operator<<(std::ostream& os, const ShapeRow& row) {
  return os << row.name;
}

class Elm327AnswerShape : public testing::TestWithParam<ShapeRow> {};

TEST_P(Elm327AnswerShape, EndsInItsPhaseWithItsLines) {
  const ShapeRow& row = GetParam();
  Elm327Fixture f;
  DriveTo(f, row.stage);
  // Taken after DriveTo, so that the set-up's own lines do not count. A row may hold several
  // answers, each with its trace, which is why the traces are picked out by their form rather than
  // by position.
  const std::size_t before = f.log.lines.size();
  std::string sent;
  for (const std::string& answer : row.answers) sent += f.Answer(answer).sent;
  std::vector<std::string> lines;
  std::copy_if(f.log.lines.begin() + static_cast<long>(before), f.log.lines.end(),
               std::back_inserter(lines), [](const std::string& l) { return !IsTrace(l); });
  EXPECT_EQ(sent, row.sent);
  EXPECT_EQ(lines, row.lines);
  EXPECT_EQ(f.phase, row.phase);
  EXPECT_EQ(f.disconnects, row.disconnects);
  // The speeds read while DriveTo ran the set-up must not appear here: they prove the link but are
  // not reported as engine speeds.
  EXPECT_EQ(f.speedAnswers, row.speeds);
}

const std::string kInvalid = "Réponse invalide.";
// A step gets three answers in all. With three garbled ones "atl0" is sent again twice, and the
// third ends the set-up with this line and one disconnect.
const std::string kFailed = "Echec de l'initialisation.";
// A banner or "LV RESET" in the middle of the dialogue means that the chip lost its settings, so
// the set-up begins again at "ate0". Two restarts in a row are followed; the third banner ends in
// failure, or a chip that keeps resetting would hold the set-up in a loop.
const std::string kRestarted = "L'interface a redémarré : nouvelle configuration.";
const std::string kNoData = "Le calculateur ne fournit pas cette donnée";
const std::string kCanError =
    "Le bus CAN ne peut pas être lu (CAN ERROR) : vérifiez le contact et la prise diagnostic.";
const std::string kStopped = "L'interface a interrompu la requête (STOPPED).";
// Logged between the third "NO DATA" and the failure, so the user learns why the set-up gave up.
const std::string kNoEngineSpeed = "Aucun calculateur ne donne le régime moteur (PID 0C).";
const std::string kRxError =
    "Réponse du calculateur reçue avec une erreur sur le bus CAN (<RX ERROR).";
const std::string kLpAlert =
    "L'interface va passer en basse consommation (LP ALERT) : vérifiez le contact et la prise "
    "diagnostic.";
const std::string kManual = "Réponse à la commande manuelle :";
constexpr LinkPhase kConnecting = LinkPhase::kConnecting;

std::string Retry(const char* command) {
  return std::string("Nouvel essai de la commande ") + command + ".";
}

// The same answer is judged by the step it meets: "STOPPED" is repeated for "atdp" and "010c", but
// in the count trial it leads to plain requests and a ready link. Failed rows still expect
// kConnecting, with one disconnect to tell them apart. The row with a NUL gives its length, 12,
// because the literal starts with that byte: 1 for it, 8 digits, 2 carriage returns and the
// prompt.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Elm327AnswerShape,
    testing::Values(
        ShapeRow{"NoisyOk",
                 Stage::kLinefeeds,
                 {"O\x8bK\r\r>"},
                 "atl0\r",
                 {kInvalid, Retry("atl0")},
                 kConnecting},
        ShapeRow{"NoisyOkThenOk",
                 Stage::kLinefeeds,
                 {"O\x8bK\r\r>", "OK\r\r>"},
                 "atl0\rath0\r",
                 {kInvalid, Retry("atl0")},
                 kConnecting},
        ShapeRow{"NoisyOkThreeTimes",
                 Stage::kLinefeeds,
                 {"O\x8bK\r\r>", "\x8f\r\r>", "OK\x80\r\r>"},
                 "atl0\ratl0\r",
                 {kInvalid, Retry("atl0"), kInvalid, Retry("atl0"), kInvalid, kFailed},
                 kConnecting,
                 1},
        ShapeRow{"EchoLeftOn", Stage::kLinefeeds, {"atl0\rOK\r\r>"}, "ath0\r", {}, kConnecting},
        ShapeRow{"BannerInSetup",
                 Stage::kLinefeeds,
                 {"\r\rELM327 v1.5\r\r>"},
                 "ate0\r",
                 {kRestarted},
                 kConnecting},
        ShapeRow{"LvResetInSetup",
                 Stage::kLinefeeds,
                 {"LV RESET\r\r>"},
                 "ate0\r",
                 {kRestarted},
                 kConnecting},
        ShapeRow{"BannerAgainAndAgain",
                 Stage::kLinefeeds,
                 {"ELM327 v1.5\r\r>", "ELM327 v1.5\r\r>", "ELM327 v1.5\r\r>"},
                 "ate0\rate0\r",
                 {kRestarted, kRestarted, "L'interface redémarre sans cesse.", kFailed},
                 kConnecting,
                 1},
        ShapeRow{"StandardRefused",
                 Stage::kStandard,
                 {"SEARCHING...\r7F 01 12\r\r>"},
                 "atdp\r",
                 {"Connection établie. Standard : Inconnu"},
                 kConnecting},
        ShapeRow{"StandardCanError",
                 Stage::kStandard,
                 {"CAN ERROR\r\r>"},
                 "011c\r",
                 {kCanError, Retry("011c")},
                 kConnecting},
        ShapeRow{"StandardGarbled",
                 Stage::kStandard,
                 {"41 1C\x8a\r\r>"},
                 "011c\r",
                 {kInvalid, Retry("011c")},
                 kConnecting},
        ShapeRow{"StandardNoDataSpacesOff",
                 Stage::kStandard,
                 {"NODATA\r\r>"},
                 "atdp\r",
                 {kNoData, "Connection établie. Standard : Inconnu"},
                 kConnecting},
        ShapeRow{"ProtocolStopped",
                 Stage::kProtocol,
                 {"STOPPED\r\r>"},
                 "atdp\r",
                 {kStopped, Retry("atdp")},
                 kConnecting},
        ShapeRow{"SpeedCheckNoData",
                 Stage::kSpeedCheck,
                 {"NO DATA\r\r>"},
                 "010c\r",
                 {kNoData, Retry("010c")},
                 kConnecting},
        ShapeRow{"SpeedCheckCanError",
                 Stage::kSpeedCheck,
                 {"CAN ERROR\r\r>"},
                 "010c\r",
                 {kCanError, Retry("010c")},
                 kConnecting},
        ShapeRow{"SpeedCheckStopped",
                 Stage::kSpeedCheck,
                 {"STOPPED\r\r>"},
                 "010c\r",
                 {kStopped, Retry("010c")},
                 kConnecting},
        ShapeRow{"SpeedCheckGarbled",
                 Stage::kSpeedCheck,
                 {"410C\x8a\r\r>"},
                 "010c\r",
                 {kInvalid, Retry("010c")},
                 kConnecting},
        ShapeRow{"SpeedCheckOtherPid",
                 Stage::kSpeedCheck,
                 {"410D32\r\r>"},
                 "010c\r",
                 {"Arrivée de données innatendues.", Retry("010c")},
                 kConnecting},
        ShapeRow{"SpeedCheckNoDataThenSpeed",
                 Stage::kSpeedCheck,
                 {"NO DATA\r\r>", "410C0FA0\r\r>"},
                 "010c\r010c1\r",
                 {kNoData, Retry("010c")},
                 kConnecting},
        ShapeRow{"NoEngineSpeed",
                 Stage::kSpeedCheck,
                 {"NO DATA\r\r>", "NO DATA\r\r>", "NODATA\r\r>"},
                 "010c\r010c\r",
                 {kNoData, Retry("010c"), kNoData, Retry("010c"), kNoData, kNoEngineSpeed, kFailed},
                 kConnecting,
                 1},
        ShapeRow{"SpeedCheckUnableToConnect",
                 Stage::kSpeedCheck,
                 {"UNABLE TO CONNECT\r\r>"},
                 "",
                 {"Le calculateur ne répond pas (UNABLE TO CONNECT) : vérifiez le contact et la "
                  "prise diagnostic.",
                  kFailed},
                 kConnecting,
                 1},
        ShapeRow{"SpeedCheckBanner",
                 Stage::kSpeedCheck,
                 {"\r\rELM327 v1.5\r\r>"},
                 "ate0\r",
                 {kRestarted},
                 kConnecting},
        ShapeRow{"CountCheckStopped",
                 Stage::kCountCheck,
                 {"STOPPED\r\r>"},
                 "",
                 {kStopped, kPlain, kReady},
                 LinkPhase::kReady},
        ShapeRow{"CountCheckLvReset",
                 Stage::kCountCheck,
                 {"LV RESET\r\r>"},
                 "ate0\r",
                 {kRestarted},
                 kConnecting},
        ShapeRow{"PolledNoDataSpacesOff",
                 Stage::kPolling,
                 {"NODATA\r\r>"},
                 "",
                 {kNoData},
                 LinkPhase::kObserving},
        ShapeRow{"PolledRxError",
                 Stage::kPolling,
                 {"410C1A <RX ERROR\r\r>"},
                 "",
                 {kRxError},
                 LinkPhase::kObserving},
        ShapeRow{"PolledLpAlert",
                 Stage::kPolling,
                 {"LP ALERT\r\r>"},
                 "",
                 {kLpAlert},
                 LinkPhase::kObserving},
        ShapeRow{"PolledUnknown",
                 Stage::kPolling,
                 {"?\r\r>"},
                 "",
                 {"L'interface n'a pas pu interpreter la commande."},
                 LinkPhase::kObserving},
        ShapeRow{"PolledEcho",
                 Stage::kPolling,
                 {"010C1\r410C1AF8\r\r>"},
                 "",
                 {},
                 LinkPhase::kObserving,
                 0,
                 {"410C1AF8"}},
        ShapeRow{"PolledNul",
                 Stage::kPolling,
                 {std::string("\0"
                              "410C1AF8\r\r>",
                              12)},
                 "",
                 {},
                 LinkPhase::kObserving,
                 0,
                 {"410C1AF8"}},
        ShapeRow{"PolledBanner",
                 Stage::kPolling,
                 {"\r\rELM327 v1.5\r\r>"},
                 "ate0\r",
                 {kRestarted},
                 kConnecting},
        ShapeRow{"ManualNoDataSpacesOff",
                 Stage::kManual,
                 {"NODATA\r\r>"},
                 "",
                 {kManual, "NODATA\r\r>"},
                 LinkPhase::kReady},
        ShapeRow{"ManualLpAlert",
                 Stage::kManual,
                 {"LP ALERT\r\r>"},
                 "",
                 {kManual, "LP ALERT\r\r>"},
                 LinkPhase::kReady},
        ShapeRow{"ManualRxError",
                 Stage::kManual,
                 {"<RX ERROR\r\r>"},
                 "",
                 {kManual, "<RX ERROR\r\r>"},
                 LinkPhase::kReady}),
    [](const testing::TestParamInfo<ShapeRow>& info) { return std::string(info.param.name); });

// Two ECUs answer and neither at the engine's usual address (7E9 and 7EA):
// the lowest that gives the engine speed is the engine's, and the log says so.
TEST(Elm327Dialogue, EngineIsTheLowestEcuThatGivesTheSpeed) {
  Elm327Fixture f;
  f.Start();
  Play(f, kGenuineUpToSpeedCheck);
  Play(f, kTwoEcusTurnHeadersOn);
  // 7EA is listed first, yet 7E9 is taken: the address decides, not the order of arrival.
  Play(f, {
              {"7EA04410C0FA0\r7E904410C0FA2\r\r>",
               "",
               {"Régime moteur lu sur le calculateur 7E9 : l'adresse habituelle du moteur ne "
                "répond pas.",
                kReady}},
          });
  f.Observe();
  // The choice made in the set-up holds while polling: 1AF8 from 7E9 is passed on though 7EA
  // answers first, and 7EA alone is unexpected.
  Play(f, {{"7EA04410C1AF0\r7E904410C1AF8\r\r>", ""},
           {"7EA04410C1B00\r\r>", "", {"Arrivée de données innatendues."}}});
  EXPECT_EQ(f.speedAnswers, std::vector<std::string>{"410C1AF8"});
}

// A KWP engine at address 11, beside another ECU: its lines are the engine's.
TEST(Elm327Dialogue, KwpEngineAtAnotherAddressIsFound) {
  Elm327Fixture f;
  f.Start();
  Play(f, UpToStandardRequest());
  // Both ECUs give a well-formed speed, but the one at 28 reports zero and the one at 11 reports
  // 0FA0, which is 4000 quarter turns or 1000 rpm. The engine is named in the log by its three
  // header bytes run together, 83F111, with 11 the sender's address.
  Play(f, {{"BUS INIT: ...OK\r41 1C 06\r\r>", "atdp\r", {"Connection établie. Standard : EOBD"}},
           {"AUTO, ISO 14230-4 (KWP FAST)\r\r>", "010c\r", {"Protocole : ISO 14230-4 (KWP FAST)."}},
           {"410C0FA0\r410C0000\r\r>",
            "ath1\r",
            {"Plusieurs calculateurs répondent (2) : en-têtes affichés pour reconnaître le "
             "moteur."}},
           {"OK\r\r>", "010c2\r"},
           {"83 F1 28 41 0C 00 00 D1\r83 F1 11 41 0C 0F A0 0F\r\r>",
            "",
            {"Régime moteur lu sur le calculateur 83F111 : l'adresse habituelle du moteur ne "
             "répond pas.",
             kReady}}});
  f.Observe();
  // The zero from the ECU at 28 comes first and has to be passed over, or the engine would seem to
  // have stopped.
  Play(f, {{"83 F1 28 41 0C 00 00 D1\r83 F1 11 41 0C 1A F8 C2\r\r>", ""}});
  EXPECT_EQ(f.speedAnswers, std::vector<std::string>{"410C1AF8"});
}

}  // namespace
