#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "adapter/AdapterContext.h"
#include "adapter/FamilyDialogue.h"
#include "adapter/elm327/Elm327Answer.h"
#include "adapter/elm327/Elm327Bitmaps.h"
#include "adapter/elm327/Elm327EngineEcu.h"
#include "adapter/elm327/Elm327PollSchedule.h"
#include "adapter/elm327/Elm327SpeedRaise.h"
#include "common/LinkFacts.h"

// The dialogue with an ELM327 or a clone: reset, set-up (echo, linefeeds,
// headers and spaces off, adaptive timing 2, automatic protocol), the
// vehicle's OBD standard and protocol, then an engine-speed request that
// counts the ECUs answering (headers go on when there are several, so the
// engine's line can be told apart) and a trial of the response count, which
// spares the chip's final wait on every poll. With channels wanted, the
// support bitmaps (0100, 0120, 0140) say which channels the car has, and
// each polling request asks engine speed and, in turns, the others (see
// Elm327PollSchedule). Each answer is traced, then moves the numbered step on.
// On a serial device that allows it, the line's speed is raised once echo
// and linefeeds are off (Elm327SpeedRaise); bytes read wrong at the raised
// speed followed by a silence mean the chip went back to its default speed
// (a reset typed by hand, a supply dip): the line follows it there and the
// chip is reset and set up again, the raise with it.
class Elm327Dialogue : public FamilyDialogue {
 public:
  explicit Elm327Dialogue(const AdapterContext& context);

  // The speed the port runs at, named in the detection line; 0 for a
  // network link (a Wi-Fi adapter).
  void SetBaudRate(int baudRate) override;
  // Channels besides engine speed are asked from the next set-up on.
  void SetChannelsWanted(bool wanted) override { channelsWanted_ = wanted; }
  // Sends the reset; the next answer is the reset's.
  void Start() override;
  // The reset was sent already (the first try at 9600): as Start, without sending.
  void Adopt() override;
  // The banner came since the last Start or Adopt, or a chip of the family
  // under another name described itself.
  bool Detected() const override;

  AnswerMeaning HandleAnswer(std::string_view answer, LinkPhase phase) override;
  // Forgets everything the dialogue learnt.
  void End() override { Forget(); }
  // "010C1\r" (the response count, one digit per ECU answering) when the
  // interface knows it, else "010C\r"; the channels' turns begin again.
  std::string_view StartPolling() override;
  std::string_view SpeedRequest() const override;
  // A lone CR, or the full request for a chip that answered "?" to one.
  std::string_view RepeatRequest() const override;
  bool NextRepeats() const override;
  bool HoldsWhileBusy() const override { return true; }
  // The chip's own answer timeout, the bytes' time on the wire and a
  // margin, at least a second (a Bluetooth or Wi-Fi link stalls that long);
  // the protocol search and a manual command get longer, but a reset typed
  // on a raised line is answered at the chip's own speed, unreadable here:
  // its silence is followed as soon as a reset is over.
  int AnswerDeadlineMs(LinkPhase phase, std::string_view request) const override;
  void UnfinishedAnswer(std::string_view received) override;
  void NoteLineError() override { lineError_ = true; }
  // A reset, when the line runs raised: the chip goes back to its own speed,
  // where the next connection finds it.
  std::string_view LeavingRequest() const override;
  bool TakesSilence() const override;
  LinkSetup FollowSilence() override;

 private:
  // Named after the command whose answer is awaited; the numbers show in
  // the trace lines. Once set up, the polling loop's phase says what an
  // answer is: kSetUp in the trace while ready, the two after it while
  // polled and for a manual command.
  enum class Step {
    kIdle = 0,
    kReset = 1,
    kEchoOff = 2,
    kLinefeedsOff = 3,
    kHeadersOff = 4,
    kSpacesOff = 5,
    kAdaptiveTiming = 6,
    kAutomaticProtocol = 7,
    kStandard = 8,
    kProtocolName = 9,
    kSpeedCheck = 10,
    kHeadersOn = 11,
    kCountCheck = 12,
    kSetUp = 13,
    kDescription = 16,  // a reset that named no ELM327: is it one of the family?
    kBitmaps = 17,      // the PIDs supported: 0100, then 0120 and 0140 as announced
    kSpeedRaise = 18,   // the line's speed raised (Elm327SpeedRaise)
  };

  void Forget();
  void Send(Step step, std::string_view command);
  std::string_view AwaitedEcho(LinkPhase phase) const;
  int TracedStep(LinkPhase phase) const;
  // The phases in which the chip is set up: ready, polled, or a manual command's.
  static bool IsSetUp(LinkPhase phase);
  bool Connecting() const;
  // The count digit: one per ECU that answered the engine-speed check.
  char CountDigit() const;

  // One handler per step.
  void ResetAnswered(const Elm327Answer& a);
  void DescriptionAnswered(const Elm327Answer& a);
  void Detect(const std::string& name);
  void SetupAnswered(const Elm327Answer& a);
  void AfterLinefeedsOff();
  void RaiseAnswered(std::string_view raw);
  void RaiseOver();
  bool Raised() const;
  bool ReadWrong(std::string_view received) const;
  void StandardAnswered(const Elm327Answer& a);
  void ProtocolNamed(const Elm327Answer& a);
  void SpeedChecked(const Elm327Answer& a);
  void HeadersOnAnswered(const Elm327Answer& a);
  void SendCountCheck();
  void CountChecked(const Elm327Answer& a);
  void AfterCountCheck();
  void BitmapAnswered(const Elm327Answer& a);
  void ChooseChannels();
  void StartSchedule();
  void NextPoll();
  std::string PollText(long n) const;
  // What the answer held, weighed by the schedule; its changes said once.
  Elm327ScheduleChange Weigh(const Elm327Answer& a, bool engineSpeed);
  void SayChange(const Elm327ScheduleChange& change);
  AnswerMeaning ChannelsPolled(const Elm327Answer& a, bool refusalSaid);
  // A channel's refusal or silence: its line the first time only.
  void ReportOnce(const Elm327Answer& a);
  AnswerMeaning StepAnswered(std::string_view raw, const Elm327Answer& a);
  AnswerMeaning SetUpAnswered(std::string_view raw, const Elm327Answer& a, LinkPhase phase);
  void ReadyAnswered(const Elm327Answer& a);
  AnswerMeaning SpeedPolled(const Elm327Answer& a);
  void ManualCommandAnswered(std::string_view raw, const Elm327Answer& a);
  bool ResetItself(const Elm327Answer& a);
  bool IsRestart(const Elm327Answer& a) const;
  void SetUpAgain();
  // The engine's service-01 line holding the engine speed.
  std::optional<std::string> EngineSpeed(const Elm327Answer& a);

  void BecomeReady();
  void TryAgain(const Elm327Answer& a);
  void FailSetup();
  // An answer its step has no use for: its line; a bus that cannot be
  // reached while connecting ends the session (true).
  bool Report(const Elm327Answer& a);

  AdapterContext context_;
  int baudRate_ = 38400;
  Step step_ = Step::kIdle;
  std::string lastCommand_;  // without its CR, to recognise its echo
  bool headersOn_ = false;
  bool detected_ = false;
  std::string identity_;  // what a chip of the family under another name resets with
  std::string name_;      // the chip as its detection line named it
  std::string version_;   // its banner's version, "v2.1"
  Elm327SpeedRaise raise_;
  int foundBaudRate_ = 0;       // the speed the chip was found at: its default
  bool lineError_ = false;      // bytes read wrong since the last answer
  bool repeatRefused_ = false;  // the chip answers "?" to a lone CR
  int refusals_ = 0;            // "?" answers while polled
  int tries_ = 0;               // of the set-up step's command
  int restarts_ = 0;            // of the chip since the set-up began
  int ecuCount_ = 1;
  Elm327EngineEcu engine_;
  std::string pollRequest_;  // the engine-speed request alone, as the count check left it
  bool channelsWanted_ = false;
  std::uint8_t bitmapRange_ = 0;  // of the bitmap awaited
  Elm327Bitmaps bitmaps_;
  std::set<std::string> reported_;  // the channels' refusals logged this connection
  Elm327PollSchedule schedule_;
  long pollIndex_ = 0;
  std::string asked_;      // the request in flight, then the next, with its CR
  std::string lastAsked_;  // the request answered last, for the lone-CR repeat
  std::string protocol_;   // as "atdp" named it
  LinkFacts established_;  // by the answer being handled
};
