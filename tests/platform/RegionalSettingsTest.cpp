#include <gtest/gtest.h>

#include "platform/RegionalSettings.h"

// main sets French regional settings before the application starts.
TEST(RegionalSettings, FrenchSettingsGiveAComma) {
  EXPECT_EQ(DecimalSeparator(), ',');
}
