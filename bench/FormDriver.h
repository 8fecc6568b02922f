#pragma once

#include <functional>
#include <string>

#include "app/TForm1.h"

// Works the window as a user would: clicks its buttons by name and lets the
// event loop run, without a delay of its own, until something has happened.
class FormDriver {
 public:
  explicit FormDriver(TForm1& form) : form_(form) {}

  void Click(const char* button);
  // Ticks "Régime seul": engine speed alone from the next connection on.
  void TickEngineSpeedOnly();
  // Runs the event loop until done() holds; false when timeoutMs passed first.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs);

  // Selects the port, clicks "Connecter" and waits for the proved link.
  void Connect(const std::string& portPath);
  // Clicks "Démarrer", waits for that many samples, clicks "Stopper" and
  // waits for the last request's answer.
  void Capture(int samples, int timeoutMs);
  void Start() { Click("btDemAcq"); }
  // Clicks "Stopper" and waits for the last request's answer.
  void Stop();
  void Disconnect();

 private:
  // Where a connection that did not become ready stands, for the error.
  static std::string SetupText(const Obd2Vantrel& logic);

  TForm1& form_;
};
