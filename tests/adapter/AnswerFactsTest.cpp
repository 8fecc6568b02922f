// What each answer meant, as both families' dialogues tell it: the link
// facts it established (interface and line speed, standard, protocol, the
// set-up's end) and the engine speed it carried.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Fakes.h"
#include "LinkFactsText.h"
#include "adapter/AdapterFamily.h"
#include "adapter/elm323/Elm323Family.h"
#include "adapter/elm327/Elm327Family.h"

namespace {

struct Exchange {
  std::string answer;
  std::string established;  // LinkFactsText of what the answer established
  std::optional<int> rpm = std::nullopt;
  // The loop moved the phase before the answer (to observing).
  std::optional<LinkPhase> phase = std::nullopt;
};

struct Case {
  const char* name;
  AdapterFamily (*family)();
  int baudRate;  // the line's speed; 0: a network link
  std::vector<std::vector<Exchange>> exchanges;
  std::string gathered;  // what the connection knows once they are played
};

const std::vector<Exchange> kElm323UpToBus = {
    {"ELM323 v2.0\r\r>", "interface: ELM323"},
    {"ate0\rOK\r\r>", ""},
};

const std::vector<Exchange> kElm327Setup = {
    {"ate0\rOK\r\r>", ""}, {"OK\r\r>", ""}, {"OK\r\r>", ""},
    {"OK\r\r>", ""},       {"OK\r\r>", ""}, {"OK\r\r>", ""},
};

const std::vector<Exchange> kElm327CanUpToReady = {
    {"SEARCHING...\r411C06\r\r>", "standard: EOBD"},
    {"AUTO, ISO 15765-4 (CAN 11/500)\r\r>", "protocol: ISO 15765-4 (CAN 11/500)"},
    {"410C0FA0\r\r>", ""},
    {"410C0FA2\r\r>", "ready"},
};

const Case kCases[] = {
    {"Elm323ProvedThenPolled",
     Elm323Family,
     9600,
     {kElm323UpToBus,
      {{"BUS INIT: ...OK\r41 1C 01\r\r>", "standard: OBD II"},
       {"41 0C 1A F8\r\r>", "ready"},
       {"41 0C 1A F8\r\r>", "", 1726, LinkPhase::kObserving},
       {"41 0D 20\r\r>", ""},       // a wrong PID carries no engine speed
       {"41 0C 1A K0\r\r>", ""}}},  // a field that does not convert
     "interface: ELM323 | standard: OBD II | ready"},
    {"Elm323FastInitiationFails",
     Elm323Family,
     9600,
     {kElm323UpToBus,
      {{"BUS INIT: ...ERROR\r\r>", ""},
       {"atfi\rOK\r\r>", ""},
       {"BUS INIT: ...ERROR\r\r>", "failed"}}},
     "interface: ELM323 | failed"},
    {"Elm327OnCanProvedPolledAndSetUpAgainAfterARestart",
     Elm327Family,
     38400,
     {{{"atz\r\n\r\n\r\nELM327 v1.5\r\n\r\n>", "interface: ELM327 v1.5 @ 38400"}},
      kElm327Setup,
      kElm327CanUpToReady,
      {{"410C0FA0\r\r>", "", 1000, LinkPhase::kObserving}, {"\r\rELM327 v1.5\r\r>", "begun again"}},
      kElm327Setup,
      {{"SEARCHING...\r411C01\r\r>", "standard: OBD II"}}},
     "interface: ELM327 v1.5 @ 38400 | standard: OBD II | protocol: ISO 15765-4 (CAN 11/500) | "
     "begun again"},
    {"Elm327OverWiFiOnACarWithoutItsStandardNorAProtocolName",
     Elm327Family,
     0,
     {{{"\r\rELM327 v2.1\r\r>", "interface: ELM327 v2.1 @ 0"}},
      kElm327Setup,
      {{"NO DATA\r\r>", "standard: Inconnu"},
       {"?\r\r>", ""},
       {"410C0FA0\r\r>", ""},
       {"NO DATA\r\r>", "ready"}}},
     "interface: ELM327 v2.1 @ 0 | standard: Inconnu | ready"},
    {"Elm327RefusedStandardThenNoBus",
     Elm327Family,
     9600,
     {{{"\r\rELM327 v1.5\r\r>", "interface: ELM327 v1.5 @ 9600"}},
      kElm327Setup,
      {{"SEARCHING...\r7F 01 12\r\r>", "standard: Inconnu"},
       {"AUTO, ISO 9141-2\r\r>", "protocol: ISO 9141-2"},
       {"UNABLE TO CONNECT\r\r>", "failed"}}},
     "interface: ELM327 v1.5 @ 9600 | standard: Inconnu | protocol: ISO 9141-2 | failed"},
    {"Elm327UnderAnotherName",
     Elm327Family,
     115200,
     {{{"atz\r\rOBDII  v1.5\r\r>", ""},
       {"at@1\rOBDII to RS232 Interpreter\r\r>",
        "interface: « OBDII  v1.5 » compatible ELM327 (OBDII to RS232 Interpreter) @ 115200"}}},
     "interface: « OBDII  v1.5 » compatible ELM327 (OBDII to RS232 Interpreter) @ 115200"},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class AnswerFacts : public testing::TestWithParam<Case> {};

TEST_P(AnswerFacts, EachAnswerTellsWhatItEstablishedAndCarried) {
  const Case& c = GetParam();
  FakeSessionLog log;
  RecordingSender sender;
  int failures = 0;  // answers that said the set-up failed
  const std::unique_ptr<FamilyDialogue> dialogue =
      c.family().makeDialogue(AdapterContext{log, sender});
  dialogue->SetBaudRate(c.baudRate);
  dialogue->Start();
  LinkFacts gathered;
  LinkPhase phase = LinkPhase::kConnecting;  // as the polling loop moves it
  for (const std::vector<Exchange>& part : c.exchanges) {
    for (const Exchange& e : part) {
      if (e.phase) phase = *e.phase;
      if (phase == LinkPhase::kObserving && e.phase) dialogue->StartPolling();
      const AnswerMeaning meaning = dialogue->HandleAnswer(e.answer, phase);
      phase = PhaseAfterAnswer(phase, meaning.link.setup);
      EXPECT_EQ(LinkFactsText(meaning.link), e.established) << testing::PrintToString(e.answer);
      EXPECT_EQ(meaning.channels.engineSpeed, e.rpm) << testing::PrintToString(e.answer);
      gathered.Take(meaning.link);
      if (meaning.link.setup == LinkSetup::kFailed) ++failures;
    }
  }
  EXPECT_EQ(LinkFactsText(gathered), c.gathered);
  EXPECT_EQ(failures, gathered.setup == LinkSetup::kFailed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, AnswerFacts, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
