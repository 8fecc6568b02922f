#include "journal/LinkDescription.h"

namespace {

constexpr std::string_view kPortOpened = "\r\nOuverture du port ";
constexpr std::string_view kInterface = "Interface ";
constexpr std::string_view kFound = " détectée";
constexpr std::string_view kStandard = "Connection établie. Standard : ";
constexpr std::string_view kProtocol = "Protocole : ";

// "ELM327 v2.1 détectée (38400 bauds)." -> "ELM327 v2.1 (38400 bauds)"
std::string InterfaceName(std::string_view text, std::size_t found) {
  std::string name(text.substr(0, found));
  const std::string_view rest = text.substr(found + kFound.size());
  const std::size_t close = rest.find(')');
  if (rest.starts_with(" (") && close != std::string_view::npos) {
    name += rest.substr(0, close + 1);
  }
  return name;
}

}  // namespace

void LinkDescription::Append(std::string_view line) {
  Note(line);
  log_.Append(line);
}

void LinkDescription::Note(std::string_view line) {
  if (line.starts_with(kPortOpened)) {
    interface_.clear();
    standard_.clear();
    protocol_.clear();
  } else if (line.starts_with(kInterface)) {
    const std::string_view text = line.substr(kInterface.size());
    const std::size_t found = text.find(kFound);
    if (found == std::string_view::npos) return;
    interface_ = InterfaceName(text, found);
    standard_.clear();
    protocol_.clear();
  } else if (line.starts_with(kStandard)) {
    standard_ = line.substr(kStandard.size());
  } else if (line.starts_with(kProtocol)) {
    std::string_view name = line.substr(kProtocol.size());
    if (name.ends_with('.')) name.remove_suffix(1);
    protocol_ = name;
  }
}
