#include "link/SerialSession.h"

#include "common/LinkState.h"

SerialSession::SerialSession(SerialPort& port, SessionLog& log, WindowControls& controls,
                             const Clock& clock, int& linkState, LinkCounters& counters)
    : port_(port),
      log_(log),
      controls_(controls),
      clock_(clock),
      linkState_(linkState),
      counters_(counters) {
  port_.SetEvents(this);
}

SerialSession::~SerialSession() { port_.SetEvents(nullptr); }

void SerialSession::btConnClick() {
  port_.Open(portName_);  // the after-open step sends the reset command
  controls_.SetEnabled(Button::btConn, false);
  controls_.SetEnabled(Button::btDisco, true);
  controls_.SetEnabled(Button::btMCmd, true);
  counters_.connectTime = clock_.Now();
  counters_.connectSteadyUs = clock_.SteadyMicroseconds();
  controls_.SetTimerRunning(true);
}

void SerialSession::btDiscoClick() {
  controls_.SetTimerRunning(false);
  port_.Close();
  controls_.SetEnabled(Button::btConn, true);
  controls_.SetEnabled(Button::btDisco, false);
  controls_.SetEnabled(Button::btDemAcq, false);
  controls_.SetEnabled(Button::btStopAcq, false);
  linkState_ = stIdle;
  controls_.SetEnabled(Button::btMCmd, false);
  controls_.SetConnectedLamp(false);
  controls_.SetEnabled(Button::btObs, false);
}

void SerialSession::btMCmdClick(std::string_view command) {
  log_.Append("Envoi de commande >" + std::string(command));
  linkState_ = stManualCommand;
  Send(std::string(command) + "\r");
}

void SerialSession::FormCloseQuery() { port_.Close(); }

void SerialSession::Send(std::string_view text) {
  port_.WriteStr(text);
  AddCount(counters_.bytesSent, static_cast<std::int64_t>(text.size()));
}

void SerialSession::ComPort1AfterOpen() {
  // Bytes of an answer cut off by the last disconnect would be taken for the
  // beginning of the reset answer.
  rxBuffer_.clear();
  log_.Append("\r\nOuverture du port " + portName_);
  linkState_ = stResetSent;
  Send("atz\r");
  log_.Append("Réinitialisation de l'interface");
}

void SerialSession::ComPort1AfterClose() { log_.Append("Fermeture du port..."); }

void SerialSession::ComPort1RxChar(std::string_view bytes) {
  rxBuffer_.append(bytes);
  AddCount(counters_.bytesReceived, static_cast<std::int64_t>(bytes.size()));
}

void SerialSession::ComPort1RxFlag() {
  // The buffer is handed over and left empty even when the handling fails, so
  // a stale answer is never glued in front of the next one.
  std::string answer;
  answer.swap(rxBuffer_);
  if (handleAnswer_) handleAnswer_(answer);
}

void SerialSession::ComPort1Error() { log_.Append("Erreur"); }

void SerialSession::ComPort1Lost(std::string_view reason) {
  log_.Append("Erreur");
  log_.Append("Liaison perdue avec l'interface : " + std::string(reason));
}
