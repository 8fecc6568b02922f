#include "core/Obd2Vantrel.h"

#include <cstdio>

#include "common/LinkState.h"

namespace {

constexpr std::string_view kKeepAliveRequest = "010c\r";

}  // namespace

Obd2Vantrel::Obd2Vantrel(const Obd2VantrelEnvironment& env)
    : controls_(env.controls),
      chartDrawn_(env.chartDrawn),
      session_(env.port, env.log, env.controls, env.clock, linkState_, counters_),
      dialogue_(linkState_, env.log, *this, env.controls),
      acquisition_(linkState_, store_, env.log, *this, env.clock, env.controls, env.frame),
      sampler_(acquisition_, store_, counters_, env.controls, env.clock, *this, env.log),
      statistics_(counters_, env.controls, env.clock),
      chart_(env.canvas, store_),
      selection_(env.frame, env.controls, chart_, interval_, env.decimalSeparator),
      export_(store_, interval_, env.log, env.decimalSeparator) {
  session_.SetAnswerHandler([this](std::string_view answer) { HandleAnswer(answer); });
  dialogue_.SetDisconnect([this] { session_.btDiscoClick(); });
  dialogue_.SetSpeedAnswerHook(
      [this](std::string_view filtered) { sampler_.HandleSpeedAnswer(filtered); });
  acquisition_.SetDrawRunChart([this] { DrawRunChart(); });
}

void Obd2Vantrel::HandleAnswer(std::string_view answer) {
  acquisition_.AnswerArrived();
  dialogue_.HandleAnswer(answer);
  KeepPolling();
  acquisition_.ReturnToReadyWhenIdle();
}

// One garbled or missing answer must not end a run: while observing, an
// answer after which no request went out is followed by the engine-speed
// request, which the interface's lone-CR repeats then carry on.
void Obd2Vantrel::KeepPolling() {
  if (linkState_ == stObserving && acquisition_.observing() && !acquisition_.PollRequestPending()) {
    Send(kKeepAliveRequest);
  }
}

void Obd2Vantrel::Send(std::string_view text) {
  session_.Send(text);
  if (linkState_ == stObserving) acquisition_.PollRequestSent();
}

void Obd2Vantrel::DrawEmptyChart() {
  chart_.DrawEmptyChart(controls_.GaugeMax());
  if (chartDrawn_) chartDrawn_();
}

void Obd2Vantrel::DrawRunChart() {
  chart_.DrawRunChart(controls_.GaugeMax());
  if (chartDrawn_) chartDrawn_();
}

void Obd2Vantrel::Button5Click() {
  linkState_ = stReady;
  controls_.SetConnectedLamp(true);
  controls_.SetEnabled(Button::btMCmd, true);
  controls_.SetEnabled(Button::btObs, true);
  controls_.SetEnabled(Button::btDemAcq, true);
  controls_.SetEnabled(Button::btStopAcq, true);
}

void Obd2Vantrel::Button10Click() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(simRaw_) * 4u);
  const std::string text = std::string("410C") + digits;
  controls_.SetText(Text::Edit1, text);
  simRaw_ += 100;
  Button6Click(text);
}
