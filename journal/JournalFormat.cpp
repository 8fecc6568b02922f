#include "journal/JournalFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace journal {
namespace {

// Day 0 of the day count is 30 December 1899, 25569 days before 1 January 1970.
constexpr long long kDaysTo1970 = 25569;

struct CivilTime {
  long long year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Date from days since 1 January 1970 (proleptic Gregorian calendar).
void CivilFromDays(long long z, CivilTime& t) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
}

CivilTime Decode(TDateTime local) {
  long long days = static_cast<long long>(std::floor(local));
  long long ms = std::llround((local - static_cast<double>(days)) * kMillisecondsPerDay);
  if (ms >= static_cast<long long>(kMillisecondsPerDay)) {
    ++days;
    ms = 0;
  }
  CivilTime t;
  CivilFromDays(days - kDaysTo1970, t);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::string Shortest(float value) {
  char digits[64];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return std::string(digits, result.ptr);
}

std::string Field(const std::string& value) {
  return value.empty() ? std::string(kUnknown) : value;
}

// The fewest digits that read back to it: "12", "39.6078431372549".
std::string Shortest(double value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

}  // namespace

std::vector<const Channel*> ChannelColumns(const RecordedChannels& channels) {
  std::vector<const Channel*> columns;
  for (const Channel& c : kChannels) {
    if (channels.*c.recorded) columns.push_back(&c);
  }
  return columns;
}

std::string HeaderText(const RunHeader& header) {
  const bool channels = header.channels.Any();
  std::string text = std::string(kFormatLine) +
                     std::to_string(channels ? kChannelsFormatVersion : kFormatVersion) + "\n" +
                     "# program: " + Field(header.program) + "\n" + std::string(kInterfaceLine) +
                     Field(header.interface) + "\n" + "# standard: " + Field(header.standard) +
                     "\n" + std::string(kProtocolLine) + Field(header.protocol) + "\n" +
                     std::string(kStartLine) + IsoLocalTime(header.start, header.utcOffsetMinutes) +
                     "\n" + std::string(kContinuousTimeLine) + "\n";
  if (!channels) return text;
  text += std::string(kChannelsLine) + "time s;" + std::string(kEngineSpeedChannel.journalColumn);
  for (const Channel* column : ChannelColumns(header.channels)) {
    text += ';';
    text += column->journalColumn;
  }
  return text + "\n";
}

std::string TimeText(float time, int hours) {
  if (hours == 0) return Shortest(time);
  const long long ms = std::llround(static_cast<double>(time) * 1000.0) + hours * 3600000LL;
  std::string text = std::to_string(ms / 1000);
  const long long fraction = ms % 1000;
  if (fraction == 0) return text;
  char digits[8];
  std::snprintf(digits, sizeof digits, ".%03lld", fraction);
  text += digits;
  while (text.ends_with('0')) text.pop_back();
  return text;
}

std::string SampleLine(const TRpmSample& sample, int hours) {
  return TimeText(sample.Time, hours) + ";" + Shortest(sample.Rpm) + "\n";
}

std::string ChannelLine(const ChannelStore::Row& row, const RecordedChannels& channels) {
  std::string line = TimeText(row.Time, row.hours) + ";";
  if (row.values.engineSpeed) line += std::to_string(*row.values.engineSpeed);
  for (const Channel* column : ChannelColumns(channels)) {
    line += ';';
    if (const auto value = column->ValueIn(row.values)) line += Shortest(*value);
  }
  return line + "\n";
}

std::string_view EndName(CaptureEnd end) {
  switch (end) {
    case CaptureEnd::kStop: return "stop";
    case CaptureEnd::kFull: return "full";
    case CaptureEnd::kLost: return "lost";
    case CaptureEnd::kClosed: return "closed";
  }
  return "stop";
}

std::string EndLine(int samples, CaptureEnd end) {
  return std::string(kEndLine) + std::to_string(samples) + " samples, " +
         std::string(EndName(end)) + "\n";
}

std::string IsoLocalTime(TDateTime local, int utcOffsetMinutes) {
  const CivilTime t = Decode(local);
  const int offset = std::abs(utcOffsetMinutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second, t.millisecond,
                utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string FileStem(TDateTime local) {
  const CivilTime t = Decode(local);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

}  // namespace journal
