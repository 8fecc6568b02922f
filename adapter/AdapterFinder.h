#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "adapter/AdapterContext.h"
#include "adapter/AdapterDialogue.h"
#include "adapter/AdapterFamily.h"
#include "common/Alarm.h"
#include "common/SerialLine.h"

// Finds which adapter family is on the line, and at which speed, then hands
// every answer to that family's dialogue.
//
// The port opens at 9600 baud and the first family's dialogue sends its
// reset, as it always has. Another family's banner in the answer takes that
// family's road at that speed. Nothing intelligible within kFirstTryMs (an
// ELM323 resets in about one second): each searched speed of each family in
// turn gets the family's probe, which its interfaces answer within
// kProbeMs; an answer there is followed by a reset that must bring the
// banner within kResetMs. Bytes read at a wrong speed never end the search:
// only a banner does, or the last speed. Over a network (a Wi-Fi adapter)
// the line has no speed: the first wait is the only one.
class AdapterFinder : public AdapterDialogue {
 public:
  static constexpr int kFirstTryMs = 2000;
  static constexpr int kProbeMs = 300;
  static constexpr int kResetMs = 2000;
  static constexpr int kFirstBaudRate = 9600;

  // The families' dialogues act through context; alarm is the wait for an
  // interface that may not answer (none: no search, the first family only).
  AdapterFinder(std::span<const AdapterFamily> families, const AdapterContext& context,
                SerialLine& line, Alarm* alarm);

  void Start() override;
  AnswerMeaning HandleAnswer(std::string_view answer, LinkPhase phase) override;
  // No wait is kept, and every family's dialogue forgets the session.
  void End() override;
  std::string_view StartPolling() override { return Current().StartPolling(); }
  std::string_view SpeedRequest() const override { return Current().SpeedRequest(); }
  std::string_view RepeatRequest() const override { return Current().RepeatRequest(); }
  bool NextRepeats() const override { return Current().NextRepeats(); }
  void SetChannelsWanted(bool wanted) override {
    for (const auto& dialogue : dialogues_) dialogue->SetChannelsWanted(wanted);
  }
  bool HoldsWhileBusy() const override { return Current().HoldsWhileBusy(); }
  // While the search runs, its own waits hold the requests.
  int AnswerDeadlineMs(LinkPhase phase, std::string_view request) const override {
    return Current().Detected() ? Current().AnswerDeadlineMs(phase, request) : 0;
  }

  void UnfinishedAnswer(std::string_view received) override {
    if (step_ == Step::kFound) Current().UnfinishedAnswer(received);
  }
  std::string_view LeavingRequest() const override {
    return step_ == Step::kFound ? Current().LeavingRequest() : std::string_view();
  }
  bool TakesSilence() const override { return step_ == Step::kFound && Current().TakesSilence(); }
  LinkSetup FollowSilence() override { return Current().FollowSilence(); }

  // The wait for an answer is over: false when the search found no
  // interface and the session must end.
  bool AlarmRang();
  // A line error: while a speed is tried, at most one line per speed says
  // that the bytes came at another one, and true; outside the search, false.
  bool ExplainLineError();
  // The family on the line, or the first one until another is found.
  std::string_view FamilyName() const { return families_[current_].name; }
  bool BoundsAnswers() const { return families_[current_].boundsAnswers; }
  const FamilyDialogue& Dialogue() const { return Current(); }
  // The speeds the search tries after the first try, over every family.
  std::size_t SearchedSpeedCount() const { return attempts_.size(); }

 private:
  enum class Step { kIdle, kFirstTry, kProbe, kReset, kFound };
  // One speed of one family's search.
  struct Attempt {
    std::size_t family;
    int baudRate;
  };

  AnswerMeaning FirstTryAnswered(std::string_view answer, LinkPhase phase);
  void ProbeAnswered(std::string_view answer);
  AnswerMeaning ResetAnswered(std::string_view answer, LinkPhase phase);
  bool TryNextSpeed();
  void SearchAgain();
  void Found();
  void Wait(int milliseconds);
  std::string SpeedList() const;
  std::string SearchedNames() const;
  FamilyDialogue& Current() const { return *dialogues_[current_]; }

  std::span<const AdapterFamily> families_;
  std::vector<std::unique_ptr<FamilyDialogue>> dialogues_;
  std::vector<Attempt> attempts_;
  SessionLog& log_;
  SerialLine& line_;
  Alarm* alarm_;
  std::size_t current_ = 0;
  Step step_ = Step::kIdle;
  std::size_t attempt_ = 0;
  bool lineErrorExplained_ = false;  // at the speed tried now
  // A chip left at a raised speed answers the probe there, and its reset
  // takes it back to its default speed: once every speed is tried, the
  // search starts over, once.
  int resetUnansweredAt_ = 0;  // the speed of a probe answered, its reset not; 0: none
  bool searchedAgain_ = false;
};
