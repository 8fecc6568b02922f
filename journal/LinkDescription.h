#pragma once

#include <string>
#include <string_view>

#include "common/SessionLog.h"

// A session log that passes every line on, noting the interface, the OBD
// standard and the protocol as the connection's lines name them:
//   "Interface ELM327 v2.1 détectée (38400 bauds)." -> "ELM327 v2.1 (38400 bauds)"
//   "Interface ELM323 détectée. Désactivation de l'écho." -> "ELM323"
//   "Connection établie. Standard : EOBD" -> "EOBD"
//   "Protocole : ISO 15765-4 (CAN 11/500)." -> "ISO 15765-4 (CAN 11/500)"
// A port opening forgets them; an interface found forgets the rest.
class LinkDescription : public SessionLog {
 public:
  explicit LinkDescription(SessionLog& log) : log_(log) {}

  void Append(std::string_view line) override;

  const std::string& interface() const { return interface_; }
  const std::string& standard() const { return standard_; }
  const std::string& protocol() const { return protocol_; }

 private:
  void Note(std::string_view line);

  SessionLog& log_;
  std::string interface_;
  std::string standard_;
  std::string protocol_;
};
