// The journal's texts: the header, the file name, the sample and end lines.

#include <gtest/gtest.h>

#include "journal/JournalFormat.h"

namespace {

// 21 December 2026 as a day count (day 0 is 30 December 1899).
constexpr double kDay = 46377.0;
constexpr double kSecond = 1.0 / 86400.0;

TEST(JournalFormatTest, HeaderNamesTheFormatProgramLinkAndStart) {
  const journal::RunHeader header{"OBD2Vantrel B1.0",
                                  "ELM327 v2.1 (38400 bauds)",
                                  "EOBD",
                                  "ISO 15765-4 (CAN 11/500)",
                                  kDay + (14 * 3600 + 3 * 60 + 22.517) * kSecond,
                                  60};
  EXPECT_EQ(journal::HeaderText(header),
            "# OBD2Vantrel run, format 1\n"
            "# program: OBD2Vantrel B1.0\n"
            "# interface: ELM327 v2.1 (38400 bauds)\n"
            "# standard: EOBD\n"
            "# protocol: ISO 15765-4 (CAN 11/500)\n"
            "# start: 2026-12-21T14:03:22.517+01:00\n# time: continuous\n");
  EXPECT_EQ(journal::HeaderText({"", "ELM323", "EOBD", "", kDay, 0}),
            "# OBD2Vantrel run, format 1\n"
            "# program: unknown\n"
            "# interface: ELM323\n"
            "# standard: EOBD\n"
            "# protocol: unknown\n"
            "# start: 2026-12-21T00:00:00.000+00:00\n# time: continuous\n");
}

// Format 2: the header lists the link's channels with their units; each
// exchange is a line with an empty field where a channel was not read.
TEST(JournalFormatTest, ChannelsGiveFormat2WithTheirColumns) {
  journal::RunHeader header{
      "P", "I", "S", "C", kDay, 0, RecordedChannels{true, true, true, true, true}};
  EXPECT_EQ(journal::HeaderText(header),
            "# OBD2Vantrel run, format 2\n# program: P\n# interface: I\n# standard: S\n"
            "# protocol: C\n# start: 2026-12-21T00:00:00.000+00:00\n# time: continuous\n"
            "# channels: time s;rpm;speed km/h;throttle %;intake air °C;baro kPa;coolant °C\n");
  struct Case {
    RecordedChannels recorded;
    ChannelStore::Row row;
    const char* line;
  };
  const RecordedChannels all{true, true, true, true, true};
  const Case cases[] = {
      {all, {0.052f, {1000, 31, 100.0, 21, 101, 90}}, "0.052;1000;31;100;21;101;90\n"},
      {all, {1.5f, {{}, {}, {}, -40, {}, {}}}, "1.5;;;;-40;;\n"},
      {all, {0.2f, {2500, {}, 40.0 * 100 / 255, {}, {}, {}}}, "0.2;2500;;15.686274509803921;;;\n"},
      {{false, true, false, false, true},
       {0.3f, {3000, 50, 12.5, 20, 100, 85}},
       "0.3;3000;12.5;85\n"},
      {{}, {0.4f, {3100, 50, {}, {}, {}, {}}}, "0.4;3100\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(journal::ChannelLine(c.row, c.recorded), c.line);
  EXPECT_TRUE(journal::HeaderText({"P", "I", "S", "C", kDay, 0, {}})
                  .starts_with("# OBD2Vantrel run, format 1\n"));
}

TEST(JournalFormatTest, DatesAndNamesFromTheDayCount) {
  struct Case {
    double local;
    int offset;
    const char* iso;
    const char* stem;
  };
  const Case cases[] = {
      {kDay + (14 * 3600 + 3 * 60 + 22.517) * kSecond, -210, "2026-12-21T14:03:22.517-03:30",
       "2026-12-21_14-03-22"},
      // The last half millisecond of a day rounds into the next one.
      {kDay + 86399.9996 * kSecond, 0, "2026-12-22T00:00:00.000+00:00", "2026-12-22_00-00-00"},
      {2.0, 0, "1900-01-01T00:00:00.000+00:00", "1900-01-01_00-00-00"},
      {25569.0 + 59.0 + 0.5, 330, "1970-03-01T12:00:00.000+05:30", "1970-03-01_12-00-00"},
      {51604.0, 0, "2041-04-13T00:00:00.000+00:00", "2041-04-13_00-00-00"},
      {36585.0, 0, "2000-02-29T00:00:00.000+00:00", "2000-02-29_00-00-00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(journal::IsoLocalTime(c.local, c.offset), c.iso) << c.local;
    EXPECT_EQ(journal::FileStem(c.local), c.stem) << c.local;
  }
}

TEST(JournalFormatTest, SampleLinesHoldTheFloatsInTheFewestDigits) {
  EXPECT_EQ(journal::SampleLine({12.345f, 2437.0f}), "12.345;2437\n");
  EXPECT_EQ(journal::SampleLine({0.0f, 0.0f}), "0;0\n");
  EXPECT_EQ(journal::SampleLine({0.001f, 16383.0f}), "0.001;16383\n");
  EXPECT_EQ(journal::SampleLine({3599.999f, 6500.0f}), "3599.999;6500\n");
}

TEST(JournalFormatTest, EndLineCountsTheSamplesAndSaysWhy) {
  EXPECT_EQ(journal::EndLine(212, CaptureEnd::kStop), "# end: 212 samples, stop\n");
  EXPECT_EQ(journal::EndLine(8000, CaptureEnd::kFull), "# end: 8000 samples, full\n");
  EXPECT_EQ(journal::EndLine(0, CaptureEnd::kLost), "# end: 0 samples, lost\n");
  EXPECT_EQ(journal::EndLine(1, CaptureEnd::kClosed), "# end: 1 samples, closed\n");
}

}  // namespace
