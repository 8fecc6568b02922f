#pragma once

#include <string>
#include <string_view>

#include "adapter/AdapterContext.h"
#include "adapter/FamilyDialogue.h"
#include "adapter/elm323/ClassifiedAnswer.h"
#include "common/LinkFacts.h"

// The dialogue with an ELM323: each complete answer is classified, traced,
// and moves linkState on (reset, echo off, bus initialisation with one
// fall-back to fast initiation, proof of the link). Once the link is proved
// the polling loop's phase says whether the answer is a poll's or a manual
// command's; the trace lines number it as the states after stReady.
class Elm323Dialogue : public FamilyDialogue {
 public:
  static constexpr int kBaudRate = 9600;

  explicit Elm323Dialogue(const AdapterContext& context);

  // The ELM323 runs at 9600 baud only: nothing to note.
  void SetBaudRate(int) override {}
  void Start() override;
  void Adopt() override;
  bool Detected() const override;
  AnswerMeaning HandleAnswer(std::string_view answer, LinkPhase phase) override;
  void End() override;
  std::string_view StartPolling() override { return "\r"; }
  std::string_view SpeedRequest() const override { return "010c\r"; }
  std::string_view RepeatRequest() const override { return "\r"; }
  bool HoldsWhileBusy() const override { return false; }
  // The ELM323's dialogue waits for each answer as long as it takes.
  int AnswerDeadlineMs(LinkPhase, std::string_view) const override { return 0; }

  // The set-up's numbered state, up to stReady; the tests set it too.
  int linkState() const { return linkState_; }
  void SetLinkState(int state) { linkState_ = state; }
  // The state as the trace lines number it in that phase: once the link is
  // proved, stObserving while polled and stManualCommand for a command.
  int TracedState(LinkPhase phase) const;

  // The label of the OBD standard in characters 14 and 15 of a filtered answer.
  static std::string StandardLabel(std::string_view filtered);

 private:
  // The steps of one answer; each returns whether it acted.
  bool ResetAnswered(AnswerClass c);
  bool EchoOffAnswered(AnswerClass c);
  bool BusInitialised(const ClassifiedAnswer& a);
  bool FastInitAnswered(AnswerClass c);
  bool LinkProved(const ClassifiedAnswer& a);
  bool ManualCommandAnswered(std::string_view raw, LinkPhase phase);
  AnswerMeaning SpeedAnswer(const ClassifiedAnswer& a, LinkPhase phase) const;
  bool FirstInitFailed(AnswerClass c);
  bool SecondInitFailed(AnswerClass c);
  bool EarlyData(AnswerClass c, LinkPhase phase);
  bool PollingAnswerChecked(const ClassifiedAnswer& a, LinkPhase phase, AnswerMeaning& meaning);
  bool ErrorAnswerReported(AnswerClass c, LinkPhase phase);
  void ReportUnhandled(bool handled, LinkPhase phase);

  int linkState_ = 0;
  AdapterContext context_;
  LinkFacts established_;  // by the answer being handled
};
