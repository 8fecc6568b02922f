#pragma once

#include <optional>
#include <string>
#include <string_view>

// A network interface's address as the port box gives it: "host:port" typed
// by hand (spaces around the colon allowed, an IPv6 address in brackets:
// "[::1]:35000"), or a list entry that ends with it in brackets
// ("ELM327 Wi-Fi (192.168.0.10:35000)"). A text without a colon, or with a
// slash (a device path), is a serial port's name. Plain C++: the router and
// the port list use it without Qt.
struct NetworkAddress {
  std::string host;  // an IPv4 address, a host name or an IPv6 address
  int port = 0;      // 1 to 65535

  // The address in that port name, if it names one.
  static std::optional<NetworkAddress> Parse(std::string_view portName);
  // True when the port name is meant as a network address, parsed or not:
  // it holds a colon and no slash.
  static bool IsMeantAsAddress(std::string_view portName);
  std::string Text() const;
};
