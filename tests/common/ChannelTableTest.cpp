#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/ChannelTable.h"
#include "common/Service01Pid.h"

namespace {

// Each channel's formula on known bytes, as a service-01 answer gives them.
TEST(ChannelTable, FormulasGiveTheValuesInTheirUnits) {
  struct Case {
    int pid;
    int a;
    int b;
    double value;
  };
  const Case cases[] = {
      {0x0C, 0x1A, 0xF8, 1726}, {0x0D, 0x32, 0, 50},
      {0x11, 0xFF, 0, 100},     {0x11, 0x80, 0, 50.19607843137255},
      {0x0F, 0x00, 0, -40},     {0x0F, 0x3C, 0, 20},
      {0x33, 0x65, 0, 101},     {0x05, 0xFF, 0, 215},
  };
  for (const Case& c : cases) {
    const Channel* channel = ChannelOfPid(c.pid);
    ASSERT_NE(channel, nullptr) << c.pid;
    ChannelValues values;
    channel->Decode(values, c.a, c.b);
    ASSERT_TRUE(channel->ValueIn(values).has_value()) << c.pid;
    EXPECT_DOUBLE_EQ(*channel->ValueIn(values), c.value) << c.pid;
  }
}

// The range a journal's reader accepts is what the data bytes can give.
TEST(ChannelTable, RangesAreWhatTheBytesCanCarry) {
  for (const Channel* channel : {&kEngineSpeedChannel, &kChannels[0], &kChannels[1], &kChannels[2],
                                 &kChannels[3], &kChannels[4]}) {
    ChannelValues lowest;
    ChannelValues highest;
    channel->Decode(lowest, 0, 0);
    channel->Decode(highest, 0xFF, 0xFF);
    EXPECT_EQ(*channel->ValueIn(lowest), channel->low) << channel->journalColumn;
    EXPECT_EQ(*channel->ValueIn(highest), channel->high) << channel->journalColumn;
  }
}

// A value set from a number reads back as that number, and only in its own field.
TEST(ChannelTable, EachChannelKeepsItsOwnField) {
  for (const Channel& channel : kChannels) {
    ChannelValues values;
    channel.Set(values, channel.high);
    EXPECT_EQ(channel.ValueIn(values), channel.high) << channel.journalColumn;
    EXPECT_FALSE(values.engineSpeed);
    for (const Channel& other : kChannels) {
      if (&other != &channel) {
        EXPECT_FALSE(other.ValueIn(values)) << other.journalColumn;
      }
    }
    EXPECT_TRUE(AnyChannel(values));
    RecordedChannels recorded;
    recorded.*channel.recorded = true;
    EXPECT_TRUE(recorded.Any()) << channel.journalColumn;
  }
  EXPECT_FALSE(AnyChannel(ChannelValues{}));
  EXPECT_FALSE(RecordedChannels{}.Any());
}

// The answer's lengths come from the table; the bitmaps and the OBD standard
// beside it, nothing for a PID the program does not ask.
TEST(ChannelTable, DataBytesOfEachPid) {
  EXPECT_EQ(Service01DataBytes(0x0C), 2);
  for (const Channel& channel : kChannels) EXPECT_EQ(Service01DataBytes(channel.pid), 1);
  for (int bitmap : {0x00, 0x20, 0x40}) EXPECT_EQ(Service01DataBytes(bitmap), 4);
  EXPECT_EQ(Service01DataBytes(0x1C), 1);
  EXPECT_EQ(Service01DataBytes(0x0B), 0);
  EXPECT_EQ(ChannelOfPid(0x0B), nullptr);
}

// Columns and PIDs name one channel each, in the journal and in the CSV.
TEST(ChannelTable, ColumnsAndPidsAreUnique) {
  std::set<int> pids = {kEngineSpeedChannel.pid};
  std::set<std::string> journal;
  std::set<std::string> csv;
  for (const Channel& channel : kChannels) {
    EXPECT_TRUE(pids.insert(channel.pid).second) << channel.pid;
    EXPECT_TRUE(journal.insert(std::string(channel.journalColumn)).second);
    EXPECT_TRUE(csv.insert(std::string(channel.csvColumn)).second);
    EXPECT_NE(channel.recorded, nullptr);
  }
}

}  // namespace
