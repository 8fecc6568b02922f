// Every ECU's bitmap, sorted into the engine's and the others'.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapter/elm327/Elm327Bitmaps.h"

namespace {

struct BitmapAnswer {
  std::uint8_t range;
  std::string raw;
};

struct BitmapsRow {
  const char* name;
  bool headers;
  std::string engineHeader;  // picked already, or empty
  std::vector<BitmapAnswer> answers;
  std::vector<std::uint8_t> engine;   // PIDs the engine announces
  std::vector<std::uint8_t> another;  // PIDs another ECU announces
};

class Elm327BitmapsRead : public testing::TestWithParam<BitmapsRow> {};

TEST_P(Elm327BitmapsRead, SortsEachEcusLine) {
  const BitmapsRow& row = GetParam();
  Elm327Bitmaps bitmaps;
  for (const BitmapAnswer& a : row.answers) {
    EXPECT_TRUE(bitmaps.Take(Elm327Answer::Classify(a.raw, "", row.headers), a.range, row.headers,
                             row.engineHeader));
  }
  for (std::uint8_t pid : {0x05, 0x0D, 0x0F, 0x11, 0x33}) {
    const bool engine = std::find(row.engine.begin(), row.engine.end(), pid) != row.engine.end();
    const bool another =
        std::find(row.another.begin(), row.another.end(), pid) != row.another.end();
    EXPECT_EQ(bitmaps.FromEngine(pid), engine) << int{pid};
    EXPECT_EQ(bitmaps.FromAnother(pid), another) << int{pid};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Elm327BitmapsRead,
    testing::Values(
        BitmapsRow{"OneEcu",
                   false,
                   "",
                   {{0x00, "4100081A8011\r\r>"}, {0x20, "412000002001\r\r>"}},
                   {0x05, 0x0D, 0x0F, 0x11, 0x33},
                   {}},
        // Headers off, the gearbox first: the engine's line announces 0C.
        BitmapsRow{"GearboxFirstHeadersOff",
                   false,
                   "",
                   {{0x00, "410000080000\r4100BE3FB813\r\r>"}, {0x20, "412000002000\r\r>"}},
                   {0x05, 0x0D, 0x0F, 0x11, 0x33},  // the engine alone announced 0120
                   {0x0D}},
        // Both announced the next bitmap: its lines cannot be told apart.
        BitmapsRow{"LaterBitmapOfSeveralHeadersOff",
                   false,
                   "",
                   {{0x00, "410000080001\r4100BE3FB813\r\r>"}, {0x20, "412000002000\r\r>"}},
                   {0x05, 0x0D, 0x0F, 0x11},
                   {0x0D, 0x33}},
        // Headers on: each line by its ECU's address.
        BitmapsRow{"HeadersOn",
                   true,
                   "7E8",
                   {{0x00, "7E906410000080000\r7E8064100BE3FB812\r\r>"}},
                   {0x05, 0x0D, 0x0F, 0x11},
                   {0x0D}},
        BitmapsRow{
            "HeadersOnNonePicked",
            true,
            "",
            {{0x00, "7E8064100081A8010\r7E906410000000001\r\r>"}, {0x20, "7E906412000002000\r\r>"}},
            {0x05, 0x0D, 0x0F, 0x11},
            {0x33}}),
    [](const testing::TestParamInfo<BitmapsRow>& info) { return info.param.name; });

}  // namespace
