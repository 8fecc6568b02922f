/*
 * Checks the switch that stands before four ports and picks one by the form of the port name. Open
 * makes the choice, the calls after it go to the chosen port, and Close frees the choice for the
 * next name. Each port is a fake, so a test can see which one was reached and that the others were
 * left alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "Fakes.h"
#include "RecordingEvents.h"
#include "platform/ComPortSwitch.h"
#include "platform/PortList.h"

namespace {

class ComPortSwitchTest : public testing::Test {
 protected:
  FakeSerialPort serial;
  FakeSerialPort network;
  FakeSerialPort elm323;
  FakeSerialPort elm327;
  // The four ports have the same type here, so two in the wrong order would still compile; the
  // route table below would catch it.
  ComPortSwitch router{{serial, network, elm323, elm327}};
};

TEST_F(ComPortSwitchTest, OpenReachesThePortTheNameChooses) {
  using Route = ComPortSwitch::Route;
  // A colon alone does not mean a network address: the by-path device name has several and stays
  // serial. Spaces around the colon, IPv6 brackets and trailing text still lead to the network
  // port.
  const struct {
    const char* portName;
    Route route;
  } cases[] = {
      {"ttyS0", Route::kSerial},
      {"rfcomm0", Route::kSerial},
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", Route::kSerial},
      {PortList::kWifiEntry, Route::kNetwork},
      {"127.0.0.1:35000", Route::kNetwork},
      {"127.0.0.1 : 35000", Route::kNetwork},
      {"[::1]:35000", Route::kNetwork},
      {"127.0.0.1:35000 # Wi-Fi", Route::kNetwork},  // mistyped: the network port says so
      {"Simulateur ELM323", Route::kElm323Simulator},
      {"Simulateur ELM327", Route::kElm327Simulator},
  };
  const std::map<Route, FakeSerialPort*> ports{{Route::kSerial, &serial},
                                               {Route::kNetwork, &network},
                                               {Route::kElm323Simulator, &elm323},
                                               {Route::kElm327Simulator, &elm327}};
  for (const auto& c : cases) {
    EXPECT_EQ(ComPortSwitch::RouteOf(c.portName), c.route) << c.portName;
    router.Open(c.portName, PortSettings{38400});
    const FakeSerialPort& chosen = *ports.at(c.route);
    EXPECT_TRUE(chosen.open) << c.portName;
    // The name is passed on unchanged, spaces and trailing text included.
    EXPECT_EQ(chosen.openedName, c.portName);
    EXPECT_EQ(chosen.baudRate, 38400) << c.portName;
    // The four flags add up to 1 only if no other port was opened along the way.
    EXPECT_EQ(serial.open + network.open + elm323.open + elm327.open, 1) << c.portName;
    router.Close();
    EXPECT_FALSE(chosen.open) << c.portName;
  }
}

TEST_F(ComPortSwitchTest, TheOpenPortTakesEverythingUntilClosed) {
  router.Open("Simulateur ELM327");
  router.Open("ttyS0");  // already open: ignored
  EXPECT_FALSE(serial.open);
  router.SetBaudRate(115200);
  router.WriteStr("atz\r");
  EXPECT_TRUE(router.IsOpen());
  EXPECT_EQ(elm327.baudRates, std::vector<int>{115200});
  EXPECT_EQ(elm327.written, "atz\r");
  router.Close();
  EXPECT_FALSE(router.IsOpen());
  router.Open("ttyS0");
  EXPECT_TRUE(serial.open);
}

TEST_F(ComPortSwitchTest, EveryPortReportsToTheSameEvents) {
  RecordingEvents events;
  router.SetEvents(&events);
  // The events reach all four ports before any Open, so they need not be set again when another
  // name picks another port.
  for (const FakeSerialPort* port : {&serial, &network, &elm323, &elm327}) {
    EXPECT_EQ(port->events, &events);
  }
}

}  // namespace
