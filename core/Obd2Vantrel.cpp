#include "core/Obd2Vantrel.h"

#include "adapter/AdapterFamilies.h"

Obd2Vantrel::Obd2Vantrel(const Obd2VantrelEnvironment& env)
    : view_(env.view),
      chartDrawn_(env.chartDrawn),
      log_(env.log),
      watchdog_(env.watchdog),
      session_(env.port, env.log, env.clock, counters_),
      requests_(session_, env.watchdog),
      // A failure of a family's dialogue that ends the session disconnects.
      finder_(AdapterFamilies(),
              AdapterContext{env.log, requests_, env.view, [this] { Disconnect(); }}, requests_,
              env.alarm),
      sampler_(store_, env.view, env.clock),
      loop_(finder_, requests_, env.log, counters_, sampler_),
      acquisition_(loop_, sampler_, finder_, store_, env.log, env.clock, env.view, env.frame),
      statistics_(counters_, env.view, env.clock, session_),
      chart_(env.canvas, store_),
      selection_(env.frame, env.view, chart_, interval_, env.decimalSeparator),
      export_(store_, interval_, env.log, env.decimalSeparator) {
  session_.SetListener(this);
  requests_.SetAdapter(&finder_);
  // A family that bounds its answers, and any network link, which no serial
  // speed slows down, keep a few KiB of one answer; the others every byte.
  session_.SetAnswersBounded(
      [this] { return finder_.BoundsAnswers() || !session_.HasLineSpeed(); });
  acquisition_.SetDrawRunChart([this] { DrawRunChart(); });
  acquisition_.SetDecimalSeparator(env.decimalSeparator);
}

void Obd2Vantrel::Connect() {
  loop_.Forget();
  session_.Connect(PortSettings{AdapterFinder::kFirstBaudRate});
  view_.ShowPhase(LinkPhase::kConnecting);
  view_.SetTicking(true);
}

// The polling loop stops with the session: a chip set up on the next
// connection is not polled before "Observer".
void Obd2Vantrel::Disconnect() {
  if (watchdog_ != nullptr) watchdog_->Stop();
  loop_.Halt();
  view_.SetTicking(false);
  view_.ShowRecording(false);
  session_.Disconnect();
  finder_.SetPhase(LinkPhase::kIdle);
  view_.ShowPhase(LinkPhase::kIdle);
}

// A write that fails while the search or the watchdog acts on its own is an
// interface that went away: said once, and the session ends cleanly.
void Obd2Vantrel::AlarmRang() {
  try {
    finder_.AlarmRang();
  } catch (const PortError& e) {
    WriteFailed(e);
  }
}

void Obd2Vantrel::WatchdogRang() {
  try {
    if (!loop_.RequestTimedOut(session_.TakeUnfinishedAnswer())) Disconnect();
  } catch (const PortError& e) {
    WriteFailed(e);
  }
}

void Obd2Vantrel::WriteFailed(const std::exception& e) {
  log_.Append("Liaison perdue avec l'interface : " + std::string(e.what()));
  Disconnect();
}

// Nothing more comes from a lost interface: no deadline is kept for it.
void Obd2Vantrel::LinkLost() {
  if (watchdog_ != nullptr) watchdog_->Stop();
  view_.ShowRecording(false);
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
  view_.ShowLinkForced();
}
