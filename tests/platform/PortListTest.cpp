#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/PortList.h"

namespace {

// A device folder with adapters' ports and names that only look like them.
class PortListTest : public testing::Test {
 protected:
  PortListTest() {
    std::filesystem::create_directories(dir);
    for (const char* name : {"rfcomm12", "rfcomm0", "rfcomm2", "rfcomm", "rfcommA", "xrfcomm1",
                             "ttyACM7", "ttyUSB0", "ttyUSB", "ttyUSBx", "ttyS0x"}) {
      std::ofstream(dir / name);
    }
  }
  ~PortListTest() override { std::filesystem::remove_all(dir); }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("portlist-" + std::to_string(::getpid()));
};

TEST_F(PortListTest, AdapterPortsAreFoundByName) {
  EXPECT_EQ(PortList::AdapterPorts(dir),
            (std::vector<std::string>{"rfcomm0", "rfcomm2", "rfcomm12", "ttyACM7", "ttyUSB0"}));
  EXPECT_TRUE(PortList::AdapterPorts(dir / "missing").empty());
}

// The list names only devices of its folder: a name from it opens there.
TEST_F(PortListTest, MachinePortsAreThoseOfTheFolder) {
  EXPECT_EQ(PortList::MachinePorts(dir),
            (std::vector<std::string>{"rfcomm0", "rfcomm2", "rfcomm12", "ttyACM7", "ttyUSB0"}));
}

TEST_F(PortListTest, MachinePortsThenNetworkAndSimulators) {
  const std::vector<std::string> entries = PortList::Entries(dir);
  ASSERT_GE(entries.size(), 5u);
  const std::vector<std::string> tail(entries.end() - 3, entries.end());
  EXPECT_EQ(tail, (std::vector<std::string>{PortList::kWifiEntry, "Simulateur ELM323",
                                            "Simulateur ELM327"}));
  std::vector<std::string> machine(entries.begin(), entries.end() - 3);
  EXPECT_EQ(std::count(machine.begin(), machine.end(), "rfcomm0"), 1);
  EXPECT_EQ(std::count(machine.begin(), machine.end(), "rfcomm12"), 1);
  EXPECT_EQ(std::count(machine.begin(), machine.end(), "ttyUSB0"), 1);
  std::vector<std::string> sorted = machine;
  PortList::SortWithoutCase(sorted);
  EXPECT_EQ(machine, sorted);
}

// A first start offers an adapter when one is plugged in, not a port the machine may lack.
TEST(PortListFirstStart, OffersTheFirstAdapterElseTtyS0) {
  using Entries = std::vector<std::string>;
  const std::pair<Entries, std::string> cases[] = {
      {{}, "ttyS0"},
      {{"ttyS0", "ttyS1", PortList::kWifiEntry, PortList::kElm327Simulator}, "ttyS0"},
      {{"rfcomm0", "ttyS0", "ttyUSB1", "ttyUSB2"}, "ttyUSB1"},
      {{"rfcomm0", "ttyACM0", "ttyS0"}, "ttyACM0"},
      {{"rfcomm3", "ttyS4", PortList::kElm323Simulator}, "rfcomm3"},
      {{"ttyS0", "ttyUSBx", "rfcomm"}, "ttyS0"},
  };
  for (const auto& [entries, offered] : cases) {
    EXPECT_EQ(PortList::FirstStartPort(entries), offered) << entries.size();
  }
}

TEST(PortListSort, IgnoresCaseAndKeepsTies) {
  std::vector<std::string> names{"ttyUSB0", "rfcomm0", "ttyS0", "TTYS0", "ttyACM0"};
  PortList::SortWithoutCase(names);
  EXPECT_EQ(names, (std::vector<std::string>{"rfcomm0", "ttyACM0", "ttyS0", "TTYS0", "ttyUSB0"}));
}

TEST(PortListSort, NumbersByTheirValue) {
  std::vector<std::string> names{"rfcomm10", "ttyUSB10", "rfcomm2", "ttyS1",     "ttyUSB9",
                                 "rfcomm02", "ttyS",     "rfcomm1", "ttyUSB10a", "TTYUSB2"};
  PortList::SortWithoutCase(names);
  EXPECT_EQ(names,
            (std::vector<std::string>{"rfcomm1", "rfcomm2", "rfcomm02", "rfcomm10", "ttyS", "ttyS1",
                                      "TTYUSB2", "ttyUSB9", "ttyUSB10", "ttyUSB10a"}));
}

}  // namespace
