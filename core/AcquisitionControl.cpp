#include "core/AcquisitionControl.h"

#include "acquisition/RunSummary.h"

AcquisitionControl::AcquisitionControl(PollingLoop& loop, SpeedSampler& sampler, SampleStore& store,
                                       SessionLog& log, const Clock& clock, SessionView& view,
                                       SelectionFrame& frame)
    : loop_(loop),
      sampler_(sampler),
      store_(store),
      log_(log),
      clock_(clock),
      view_(view),
      frame_(frame) {}

void AcquisitionControl::Observe() {
  if (loop_.phase() != LinkPhase::kReady) return;
  log_.Append("Lancement de l'observation du régime moteur.");
  if (sampler_.capturing()) view_.ShowRecording(true);
  loop_.Start();
}

// A capture starts while polling, once the link is ready, or once the last
// answer of a stopped loop is back; otherwise it is refused and the last run
// stays in the store.
bool AcquisitionControl::StartCapture() {
  if (sampler_.capturing() &&
      clock_.SteadyMicroseconds() - sampler_.captureStartSteadyUs() < kDoubleClickUs) {
    return false;
  }
  const LinkPhase phase = loop_.phase();
  if (!loop_.polling() && phase != LinkPhase::kReady && phase != LinkPhase::kObserving) {
    log_.Append(
        "Capture impossible : l'interface n'est pas prête (connexion ou commande en cours).");
    return false;
  }
  log_.Append("Démarrage de la capture du régime moteur.");
  store_.sampleCount = 0;
  loop_.ClearRejected();
  frame_.SetFrameVisible(false);
  sampler_.BeginCapture();
  view_.ShowRecording(true);
  captureStart_ = clock_.Now();
  if (!loop_.polling()) Observe();
  return true;
}

void AcquisitionControl::StopCapture() {
  Stop();
  Follow(loop_.LineFree());
}

void AcquisitionControl::Stop() {
  const bool captured = sampler_.capturing();
  loop_.Halt();
  sampler_.EndCapture();
  view_.ShowRecording(false);
  view_.AllowSelection();
  log_.Append("Arrêt de l'observation/capture du régime moteur.");
  if (captured) {
    log_.Append(
        RunSummaryLine(store_, loop_.rejectedAnswers(), separator_, sampler_.channelStore()));
  }
  if (drawRunChart_) drawRunChart_();
}

void AcquisitionControl::End() {
  if (loop_.polling() || sampler_.capturing()) Stop();
}

void AcquisitionControl::Follow(const LoopOutcome& outcome) {
  if (outcome.gaugeWidened) view_.ShowEngineSpeedScale(sampler_.gaugeMax() * 10);
  if (outcome.engineSpeed) view_.ShowEngineSpeed(*outcome.engineSpeed);
  if (outcome.liveChanged) view_.ShowLiveChannels(sampler_.live());
  if (outcome.storeFull) {
    StoreFull();
    Follow(loop_.LineFree());
  }
  if (outcome.readyAgain) ReadyAgain();
}

void AcquisitionControl::StoreFull() {
  Stop();
  view_.ShowMessage("Tampon d'acquisition plein !!");
}

void AcquisitionControl::ReadyAgain() {
  if (sampler_.capturing()) Observe();
  Follow(loop_.LineFree());
}
