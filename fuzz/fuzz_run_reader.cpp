// The kept-run reader on arbitrary files: it never crashes, a fault names a
// line of the file, and what it accepts is a run the store can hold, which
// a journal writes and reads back bit for bit.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/SampleStore.h"
#include "journal/JournalFormat.h"
#include "journal/RunReader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int LineCount(std::string_view text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

void CheckRun(const RunRead& read) {
  Check(read.samples.size() <= SampleStore::kCapacity);
  Check(read.hours.size() == read.samples.size());
  for (std::size_t i = 0; i < read.samples.size(); ++i) {
    const TRpmSample& s = read.samples[i];
    Check(s.Time >= 0.0f && s.Time < 3600.0f && s.Rpm >= 0.0f && s.Rpm <= 16383.0f);
    Check(read.hours[i] >= 0 && read.hours[i] < 240);
    if (i > 0) Check(SampleSeconds(read, i) >= SampleSeconds(read, i - 1));
  }
}

// The samples, or a format 2 journal's exchanges, as a journal writes them, read back.
// Past the first hour a time is written to the millisecond.
bool SameTime(float a, float b, int hours) {
  return hours > 0 ? std::llround(a * 1000.0) == std::llround(b * 1000.0)
                   : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void CheckRoundTrip(const RunRead& read) {
  const bool channels = read.recorded.Any();
  std::string journal = journal::HeaderText(
      {"fuzz", "", "", "", 46377.5, 60, channels ? read.recorded : RecordedChannels{}});
  if (channels) {
    for (const ChannelStore::Row& row : read.channels)
      journal += journal::ChannelLine(row, read.recorded);
  } else {
    for (std::size_t i = 0; i < read.samples.size(); ++i) {
      journal += journal::SampleLine(read.samples[i], read.hours[i]);
    }
  }
  journal += journal::EndLine(static_cast<int>(read.samples.size()), CaptureEnd::kStop);
  const RunRead again = ReadRun(journal);
  Check(!again.fault && again.samples.size() == read.samples.size());
  for (std::size_t i = 0; i < read.samples.size(); ++i) {
    Check(again.hours[i] == read.hours[i]);
    Check(SameTime(again.samples[i].Time, read.samples[i].Time, read.hours[i]));
    Check(again.samples[i].Rpm == read.samples[i].Rpm);
  }
  Check(again.channels.size() == read.channels.size());
  for (std::size_t i = 0; i < read.channels.size(); ++i) {
    const ChannelValues& a = again.channels[i].values;
    const ChannelValues& b = read.channels[i].values;
    Check(again.channels[i].hours == read.channels[i].hours &&
          SameTime(again.channels[i].Time, read.channels[i].Time, read.channels[i].hours) &&
          a.engineSpeed == b.engineSpeed && a.vehicleSpeed == b.vehicleSpeed &&
          a.throttle == b.throttle && a.intakeAir == b.intakeAir && a.baro == b.baro &&
          a.coolant == b.coolant);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RunRead read = ReadRun(text);
  if (read.fault) {
    Check(read.samples.empty() && !read.fault->fault.empty());
    Check(read.fault->line >= 0 && read.fault->line <= LineCount(text));
    return 0;
  }
  CheckRun(read);
  CheckRoundTrip(read);
  return 0;
}
