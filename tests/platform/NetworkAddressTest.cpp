#include <gtest/gtest.h>

#include "platform/NetworkAddress.h"
#include "platform/PortList.h"

namespace {

TEST(NetworkAddressTest, AddressOrSerialPortName) {
  const struct {
    const char* portName;
    const char* address;  // empty: no address
    bool meant;           // meant as an address: the network port says what is wrong
  } cases[] = {
      {"ELM327 Wi-Fi (127.0.0.1:35000)", "127.0.0.1:35000", true},
      {"127.0.0.1:35000", "127.0.0.1:35000", true},
      {" localhost:23 ", "localhost:23", true},
      {"Adaptateur ( 127.0.0.5:65535 )", "127.0.0.5:65535", true},
      {"127.0.0.1 : 35000", "127.0.0.1:35000", true},
      {"localhost :35000", "localhost:35000", true},
      {"[::1]:35000", "[::1]:35000", true},
      {"[::1] : 35000", "[::1]:35000", true},
      {"[fe80::1:2]:23", "[fe80::1:2]:23", true},
      {"ELM327 (  [::1]:35000 )", "[::1]:35000", true},
      {"::1:35000", "", true},
      {"[::1]35000", "", true},
      {"[::1:35000", "", true},
      {"[localhost]:35000", "", true},
      {"127.0.0.1:35000 # Wi-Fi", "", true},
      {"host:0", "", true},
      {"host:65536", "", true},
      {"host:", "", true},
      {":35000", "", true},
      {"host:35a", "", true},
      {"my host:23", "", true},
      {"ttyS0", "", false},
      {"/dev/rfcomm0", "", false},
      {"Simulateur ELM327", "", false},
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", "", false},
      {"ELM327 Wi-Fi (ttyS0)", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    const auto address = NetworkAddress::Parse(c.portName);
    EXPECT_EQ(address ? address->Text() : "", c.address) << c.portName;
    EXPECT_EQ(NetworkAddress::IsMeantAsAddress(c.portName), c.meant) << c.portName;
  }
}

// The port list's Wi-Fi entry names the address most adapters use.
TEST(NetworkAddressTest, TheWifiEntryNamesAnAdaptersAddress) {
  const auto address = NetworkAddress::Parse(PortList::kWifiEntry);
  ASSERT_TRUE(address.has_value());
  EXPECT_EQ(address->port, 35000);
  EXPECT_EQ(std::string(PortList::kWifiEntry), "ELM327 Wi-Fi (" + address->Text() + ")");
}

}  // namespace
