#include <gtest/gtest.h>

#include "sim/wire/SerialSpeeds.h"

namespace {

// The program's serial port and the simulator's pseudo-terminal take the
// same speeds, each both ways.
TEST(SerialSpeeds, EachSpeedBothWays) {
  struct Case {
    int baud;
    std::optional<speed_t> speed;
  };
  for (const Case& c :
       {Case{9600, B9600}, Case{38400, B38400}, Case{115200, B115200}, Case{500000, B500000},
        Case{921600, B921600}, Case{1000000, B1000000}, Case{2000000, B2000000},
        Case{12345, std::nullopt}, Case{0, std::nullopt}}) {
    EXPECT_EQ(serial_speeds::TermiosSpeed(c.baud), c.speed) << c.baud;
    if (c.speed) {
      EXPECT_EQ(serial_speeds::BaudRateOf(*c.speed), c.baud) << c.baud;
    }
  }
  EXPECT_EQ(serial_speeds::BaudRateOf(B0), 0);
}

}  // namespace
