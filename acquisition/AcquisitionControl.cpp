#include "acquisition/AcquisitionControl.h"

#include "common/LinkState.h"

AcquisitionControl::AcquisitionControl(int& linkState, SampleStore& store, SessionLog& log,
                                       CommandSender& sender, const Clock& clock,
                                       WindowControls& controls, SelectionFrame& frame)
    : linkState_(linkState),
      store_(store),
      log_(log),
      sender_(sender),
      clock_(clock),
      controls_(controls),
      frame_(frame) {}

void AcquisitionControl::btObsClick() {
  if (linkState_ != stReady) return;
  log_.Append("Lancement de l'observation du régime moteur.");
  observing_ = true;
  linkState_ = stObserving;
  sender_.Send("\r");
}

void AcquisitionControl::btDemAcqClick() {
  log_.Append("Démarrage de la capture du régime moteur.");
  store_.sampleCount = 0;
  frame_.SetFrameVisible(false);
  capturing_ = true;
  captureStart_ = clock_.Now();
  captureStartSteadyUs_ = clock_.SteadyMicroseconds();
  if (!observing_) btObsClick();
}

void AcquisitionControl::btStopAcqClick() {
  Stop();
  ReturnToReadyWhenIdle();
}

void AcquisitionControl::Stop() {
  observing_ = false;
  capturing_ = false;
  controls_.SetEnabled(Button::btSelec, true);
  log_.Append("Arrêt de l'observation/capture du régime moteur.");
  if (drawRunChart_) drawRunChart_();
}

void AcquisitionControl::ReturnToReadyWhenIdle() {
  if (linkState_ != stObserving || observing_ || pollRequestPending_) return;
  linkState_ = stReady;
  // "Démarrer" clicked while the last answer was still on its way.
  if (capturing_) btObsClick();
}
