#pragma once

#include <string_view>

#include "common/ControlFigures.h"
#include "common/LinkPhase.h"
#include "common/LiveChannels.h"

// What the logic shows, in its own words; the window maps each onto its
// controls.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // Where the link stands: the connection and acquisition buttons and the
  // "Connecté" lamp follow it.
  virtual void ShowPhase(LinkPhase phase) = 0;
  // The link taken as proved by the hidden test control.
  virtual void ShowLinkForced() = 0;
  // The interface is gone: the "Connecté" lamp off, and only "Déconnecter"
  // ends the session before the next "Connecter".
  virtual void ShowLinkLost() = 0;
  // A run is drawn: its interval can be selected; a selected one exported.
  virtual void AllowSelection() = 0;
  virtual void AllowExport() = 0;
  // No interval is selected: nothing to export.
  virtual void ForbidExport() = 0;
  // The selected interval, as "Intervalle :" shows it: "1,5s -> 3s".
  virtual void ShowInterval(std::string_view text) = 0;
  // The engine speed on the gauge and beside it, and the gauge's full scale.
  virtual void ShowEngineSpeed(int rpm) = 0;
  virtual void ShowEngineSpeedScale(int fullScaleRpm) = 0;
  // The last vehicle speed and throttle beside the gauge; none: nothing shown.
  virtual void ShowLiveChannels(const LiveChannels& live) = 0;
  // The figures of the last second, and the throughput gauge's full scale.
  virtual void ShowControlFigures(const ControlFigures& figures) = 0;
  virtual void ShowThroughputScale(std::string_view label) = 0;
  // A capture is recording what comes in: the "enr" lamp.
  virtual void ShowRecording(bool on) = 0;
  // The one-second tick of the figures runs while connected.
  virtual void SetTicking(bool on) = 0;
  // A modal message box captioned with the application title; returns when closed.
  virtual void ShowMessage(std::string_view text) = 0;
};
