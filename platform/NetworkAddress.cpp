#include "platform/NetworkAddress.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// The bracketed end of a list entry, or the text itself.
std::string_view AddressPart(std::string_view text) {
  const std::size_t open = text.rfind('(');
  if (text.empty() || text.back() != ')' || open == std::string_view::npos) return text;
  return Trimmed(text.substr(open + 1, text.size() - open - 2));
}

// Letters, digits, dots and hyphens: a name or an IPv4 address, never a path.
bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  }
  return true;
}

// Hex digits, colons and dots (an IPv4 tail), at least two colons: "::1".
bool IsIpv6(std::string_view host) {
  if (std::count(host.begin(), host.end(), ':') < 2) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
  });
}

std::optional<int> PortNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The host before the port's colon, with the colon's position: "[v6]" up
// to its closing bracket, else up to the last colon.
std::optional<std::pair<std::string_view, std::size_t>> HostPart(std::string_view text) {
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    const std::size_t colon = text.find_first_not_of(' ', close + 1);
    if (!IsIpv6(host) || colon == std::string_view::npos || text[colon] != ':') return std::nullopt;
    return std::pair{host, colon};
  }
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = Trimmed(text.substr(0, colon));
  if (!IsHost(host)) return std::nullopt;
  return std::pair{host, colon};
}

}  // namespace

std::optional<NetworkAddress> NetworkAddress::Parse(std::string_view portName) {
  const std::string_view text = AddressPart(Trimmed(portName));
  const auto host = HostPart(text);
  if (!host) return std::nullopt;
  const std::optional<int> port = PortNumber(Trimmed(text.substr(host->second + 1)));
  if (!port) return std::nullopt;
  return NetworkAddress{std::string(host->first), *port};
}

bool NetworkAddress::IsMeantAsAddress(std::string_view portName) {
  const std::string_view text = AddressPart(Trimmed(portName));
  return text.find(':') != std::string_view::npos && text.find('/') == std::string_view::npos;
}

std::string NetworkAddress::Text() const {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
