#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ChannelStore.h"
#include "common/ChannelTable.h"
#include "common/DateTime.h"
#include "common/RecordedChannels.h"
#include "common/TRpmSample.h"
#include "journal/CaptureEnd.h"

// The text of a run journal (UTF-8, LF line ends):
//   # OBD2Vantrel run, format 1
//   # program: OBD2Vantrel B1.0
//   # interface: ELM327 v2.1 (38400 bauds)
//   # standard: EOBD
//   # protocol: ISO 15765-4 (CAN 11/500)
//   # start: 2026-12-21T14:03:22.517+01:00
//   # time: continuous
//   0.052;1000
//   ...
//   # end: 212 samples, stop
// Numbers with a point, each float in the fewest digits that read back to it;
// a time past the first hour in whole milliseconds ("3600.35"). Times never
// go back: the "# time: continuous" line says so. A journal without it (kept
// before times went past the hour) restarts its times at 0 each hour.
// A capture with channels besides engine speed is format 2: its header ends
//   # channels: time s;rpm;speed km/h;throttle %
// (the channels the link records) and each line is one exchange, a field
// empty where the exchange did not read that channel:
//   0.052;1000;;12.5
//   0.071;1010;31;
namespace journal {

inline constexpr int kFormatVersion = 1;
inline constexpr int kChannelsFormatVersion = 2;
inline constexpr std::string_view kChannelsLine = "# channels: ";
inline constexpr std::string_view kFormatLine = "# OBD2Vantrel run, format ";
inline constexpr std::string_view kEndLine = "# end: ";
inline constexpr std::string_view kInterfaceLine = "# interface: ";
inline constexpr std::string_view kProtocolLine = "# protocol: ";
inline constexpr std::string_view kStartLine = "# start: ";
inline constexpr std::string_view kContinuousTimeLine = "# time: continuous";
inline constexpr std::string_view kUnknown = "unknown";
inline constexpr std::string_view kFileExtension = ".obdrun";

struct RunHeader {
  std::string program;
  std::string interface;
  std::string standard;
  std::string protocol;
  TDateTime start = 0.0;  // local date-time of the capture start
  int utcOffsetMinutes = 0;
  // Any: format 2, with those channels' columns.
  RecordedChannels channels{};
};

// The channels of the table those channels record, in the order of their
// columns after "time s" and "rpm".
std::vector<const Channel*> ChannelColumns(const RecordedChannels& channels);

std::string HeaderText(const RunHeader& header);
// Seconds from the start for a Time that drops those whole hours.
std::string TimeText(float time, int hours);
std::string SampleLine(const TRpmSample& sample, int hours = 0);
std::string ChannelLine(const ChannelStore::Row& row, const RecordedChannels& channels);
std::string EndLine(int samples, CaptureEnd end);
std::string_view EndName(CaptureEnd end);

// "2026-12-21T14:03:22.517+01:00"
std::string IsoLocalTime(TDateTime local, int utcOffsetMinutes);
// "2026-12-21_14-03-22" (then kFileExtension, or a "-2" before it when taken).
std::string FileStem(TDateTime local);

}  // namespace journal
