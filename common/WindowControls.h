#pragma once

#include <string_view>

// The controls of the main window that the logic switches.
enum class Button { btConn, btDisco, btMCmd, btObs, btDemAcq, btStopAcq, btSelec, btExp };
enum class Text { lbRpm, lbRpmMax, lbFreq, lbOut, lbIn, lbTime, edSelec, Edit1, Label6 };

class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual void SetEnabled(Button button, bool enabled) = 0;
  virtual void SetText(Text control, std::string_view text) = 0;
  // The "Connecté" lamp ComLed1.
  virtual void SetConnectedLamp(bool on) = 0;
  // The one-second statistics timer Timer1.
  virtual void SetTimerRunning(bool running) = 0;
  // The throughput gauge ProgressBar1, 0 to 100.
  virtual void SetThroughput(int percent) = 0;
  // The engine-speed gauge pb2, in units of 10 rpm.
  virtual void SetGaugeMax(int max) = 0;
  virtual void SetGaugePosition(int position) = 0;
  // A modal message box captioned with the application title; returns when closed.
  virtual void ShowMessage(std::string_view text) = 0;
};
