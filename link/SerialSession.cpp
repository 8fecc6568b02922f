#include "link/SerialSession.h"

SerialSession::SerialSession(SerialPort& port, SessionLog& log, const Clock& clock,
                             LinkCounters& counters)
    : port_(port), log_(log), clock_(clock), counters_(counters) {
  port_.SetEvents(this);
}

SerialSession::~SerialSession() {
  port_.SetEvents(nullptr);
}

void SerialSession::Connect(const PortSettings& settings) {
  lineSpeed_ = settings.baudRate;
  port_.Open(portName_, settings);  // the listener resets the interface once it is open
  counters_.connectTime = clock_.Now();
  counters_.connectSteadyUs = clock_.SteadyMicroseconds();
}

void SerialSession::Send(std::string_view text) {
  port_.WriteStr(text);
  AddCount(counters_.bytesSent, static_cast<std::int64_t>(text.size()));
}

void SerialSession::SetLineSpeed(int baudRate) {
  lineSpeed_ = baudRate;
  if (!port_.IsOpen()) return;
  port_.SetBaudRate(baudRate);
  rxBuffer_.Clear();
}

bool SerialSession::MayRaiseSpeed() const {
  const std::size_t slash = portName_.find_last_of('/');
  const std::string_view name =
      std::string_view(portName_).substr(slash == std::string::npos ? 0 : slash + 1);
  return speedRaiseWanted_ && port_.HasLineSpeed() && !name.starts_with("rfcomm");
}

void SerialSession::Opened() {
  // Bytes of an answer cut off by the last disconnect would be taken for the
  // beginning of the reset answer.
  rxBuffer_.Clear();
  log_.Append("\r\nOuverture du port " + portName_);
  if (listener_ != nullptr) listener_->PortOpened();
}

void SerialSession::Closed() {
  log_.Append("Fermeture du port...");
}

void SerialSession::BytesReceived(std::string_view bytes) {
  if (rxBuffer_.Append(bytes, answersBounded_ && answersBounded_())) {
    log_.Append("Réponse de plus de " + std::to_string(AnswerBuffer::kLimit) +
                " octets : la suite est ignorée jusqu'à l'invite.");
  }
  AddCount(counters_.bytesReceived, static_cast<std::int64_t>(bytes.size()));
  if (listener_ != nullptr) listener_->UnfinishedAnswer(rxBuffer_.Text());
}

void SerialSession::PromptReceived(const PromptRead& read) {
  // A port that reads on its own thread took the time as the bytes came in;
  // the others deliver the prompt right after reading it, before any handling.
  const std::int64_t arrivalUs = read.steadyUs.value_or(clock_.SteadyMicroseconds());
  AddCount(counters_.bytesSent, static_cast<std::int64_t>(read.requestSent.size()));
  // The buffer is handed over and left empty even when the handling fails, so
  // a stale answer is never glued in front of the next one.
  const std::string answer = rxBuffer_.Take();
  if (listener_ != nullptr) listener_->AnswerReceived(answer, arrivalUs, read.requestSent);
}

void SerialSession::LineError() {
  if (listener_ != nullptr && listener_->ExplainLineError()) return;
  log_.Append("Erreur");
}

void SerialSession::Lost(std::string_view reason) {
  log_.Append("Liaison perdue avec l'interface : " + std::string(reason));
  if (listener_ != nullptr) listener_->LinkLost();
}
