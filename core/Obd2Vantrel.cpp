#include "core/Obd2Vantrel.h"

#include "adapter/AdapterFamilies.h"

Obd2Vantrel::Obd2Vantrel(const Obd2VantrelEnvironment& env)
    : controls_(env.controls),
      chartDrawn_(env.chartDrawn),
      session_(env.port, env.log, env.clock, counters_),
      // A failure of a family's dialogue that ends the session disconnects.
      finder_(AdapterFamilies(),
              AdapterContext{env.log, session_, env.controls, [this] { Disconnect(); }}, session_,
              env.alarm),
      sampler_(store_, env.controls, env.clock),
      loop_(finder_, session_, env.log, counters_, sampler_),
      acquisition_(loop_, sampler_, finder_, store_, env.log, env.clock, env.controls, env.frame),
      statistics_(counters_, env.controls, env.clock, session_),
      chart_(env.canvas, store_),
      selection_(env.frame, env.controls, chart_, interval_, env.decimalSeparator),
      export_(store_, interval_, env.log, env.decimalSeparator) {
  session_.SetListener(this);
  acquisition_.SetDrawRunChart([this] { DrawRunChart(); });
  acquisition_.SetDecimalSeparator(env.decimalSeparator);
}

void Obd2Vantrel::Connect() {
  loop_.Forget();
  session_.Connect(PortSettings{AdapterFinder::kFirstBaudRate});
  ShowLinkPhase(LinkPhase::kConnecting, controls_);
  controls_.SetTimerRunning(true);
}

void Obd2Vantrel::Disconnect() {
  controls_.SetTimerRunning(false);
  session_.Disconnect();
  finder_.SetPhase(LinkPhase::kIdle);
  ShowLinkPhase(LinkPhase::kIdle, controls_);
}

void Obd2Vantrel::DrawEmptyChart() {
  chart_.DrawEmptyChart(sampler_.gaugeMax());
  if (chartDrawn_) chartDrawn_();
}

void Obd2Vantrel::DrawRunChart() {
  chart_.DrawRunChart(sampler_.gaugeMax());
  if (chartDrawn_) chartDrawn_();
}

void Obd2Vantrel::ForceReady() {
  finder_.SetPhase(LinkPhase::kReady);
  controls_.SetConnectedLamp(true);
  controls_.SetEnabled(Button::btMCmd, true);
  controls_.SetEnabled(Button::btObs, true);
  controls_.SetEnabled(Button::btDemAcq, true);
  controls_.SetEnabled(Button::btStopAcq, true);
}
