#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/SessionLog.h"
#include "common/WindowControls.h"
#include "link/ClassifiedAnswer.h"
#include "link/CommandSender.h"

// The dialogue with the interface: each complete answer is classified,
// traced, and moves linkState on (reset, echo off, bus initialisation with
// one fall-back to fast initiation, proof of the link, then polling).
class ConnectionDialogue {
 public:
  using Disconnect = std::function<void()>;
  using SpeedAnswerHook = std::function<void(std::string_view filtered)>;

  ConnectionDialogue(int& linkState, SessionLog& log, CommandSender& sender,
                     WindowControls& controls);

  void SetDisconnect(Disconnect disconnect) { disconnect_ = std::move(disconnect); }
  void SetSpeedAnswerHook(SpeedAnswerHook hook) { speedAnswer_ = std::move(hook); }

  void HandleAnswer(std::string_view answer);

  // The label of the OBD standard in characters 14 and 15 of a filtered answer.
  static std::string StandardLabel(std::string_view filtered);

 private:
  // The steps of one answer; each returns whether it acted.
  bool ResetAnswered(AnswerClass c);
  bool EchoOffAnswered(AnswerClass c);
  bool BusInitialised(const ClassifiedAnswer& a);
  bool FastInitAnswered(AnswerClass c);
  bool LinkProved(const ClassifiedAnswer& a);
  bool ManualCommandAnswered(std::string_view raw);
  void PassSpeedAnswer(const ClassifiedAnswer& a);
  bool FirstInitFailed(AnswerClass c);
  bool SecondInitFailed(AnswerClass c);
  bool EarlyData(AnswerClass c);
  bool PollingAnswerChecked(const ClassifiedAnswer& a);
  bool ErrorAnswerReported(AnswerClass c);
  void ReportUnhandled(bool handled);

  int& linkState_;
  SessionLog& log_;
  CommandSender& sender_;
  WindowControls& controls_;
  Disconnect disconnect_;
  SpeedAnswerHook speedAnswer_;
};
