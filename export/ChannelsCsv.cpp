/*
 * Builds the CSV text of the channels recorded within an interval, with times counted from its
 * start. ChannelsCsv gathers the lines with RowLine and adds HeaderLine in front at the end, if
 * there are any. Both walk kChannels in the same order with the same test on recorded, which keeps
 * titles and values in line. A run without channel rows is written from its engine speed samples
 * instead.
 */
#include "export/ChannelsCsv.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "common/ChannelTable.h"
#include "common/FormatFloatGeneral.h"
#include "export/ExportedSamples.h"

namespace {

// A PID's throttle steps by 100/255 %: tenths tell every step apart; the
// other channels, whole numbers, have none.
std::string Field(const std::optional<double>& value) {
  // A missing reading becomes an empty field; its comma remains, so later columns do not shift.
  if (!value) return {};
  // Rounding to an integer count of tenths comes first: 39.2157 becomes 392, then "39.2", while
  // 40.0 becomes 400, then "40".
  const long long tenths = std::llround(*value * 10.0);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += static_cast<char>('0' + std::llabs(tenths % 10));
  }
  return text;
}

// The next field of a line, after its comma.
void AddField(std::string& line, const std::optional<double>& value) {
  line += ',';
  line += Field(value);
}

std::string HeaderLine(const RecordedChannels& recorded) {
  std::string line(kChannelsCsvHeaderStart);
  for (const Channel& c : kChannels) {
    if (!(recorded.*c.recorded)) continue;
    line += ',';
    line += c.csvColumn;
  }
  return line + "\r\n";
}

// Whole milliseconds from the interval's start, as the samples are stamped:
// "0.014", "1.5", "2".
std::string TimeField(float time, const SelectedInterval& interval) {
  // Each time is rounded to milliseconds before subtracting, so float noise does not reach the
  // result: 12.514 from a start of 12.5 is 12514 - 12500 = 14, written "0.014".
  const long long ms = std::llround(static_cast<double>(time) * 1000.0) -
                       std::llround(static_cast<double>(interval.selStart) * 1000.0);
  std::string text = std::to_string(ms / 1000);
  // Whole seconds leave here: otherwise 2000 ms would become "2.000" and be trimmed to "2.".
  if (ms % 1000 == 0) return text;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03lld", std::llabs(ms % 1000));
  text += fraction;
  while (text.ends_with('0')) text.pop_back();
  return text;
}

std::string RowLine(const ChannelStore::Row& row, const RecordedChannels& recorded,
                    const SelectedInterval& interval) {
  std::string line = TimeField(row.Time, interval);
  // Engine speed is written whatever recorded says, so the header's fixed start must cover it
  // along with the time.
  AddField(line, kEngineSpeedChannel.ValueIn(row.values));
  for (const Channel& c : kChannels) {
    if (recorded.*c.recorded) AddField(line, c.ValueIn(row.values));
  }
  return line + "\r\n";
}

}  // namespace

std::string ChannelsCsv(const SampleStore& store, const ChannelStore& channels,
                        const RecordedChannels& recorded, const SelectedInterval& interval) {
  std::string text;
  if (channels.rowCount == 0) {
    for (const TRpmSample& s : ExportedSamples(store, interval)) {
      text += TimeField(s.Time, interval) + "," + FormatFloatGeneral(s.Rpm, '.') + "\r\n";
    }
    // Empty text means nothing fell in the interval; no header is written alone.
    return text.empty() ? text : HeaderLine({}) + text;
  }
  for (int i = 0; i < channels.rowCount; ++i) {
    const ChannelStore::Row& row = channels.rows[static_cast<std::size_t>(i)];
    // Both ends are included: a row exactly at selStart is written with time "0".
    if (row.Time >= interval.selStart && row.Time <= interval.selEnd) {
      text += RowLine(row, recorded, interval);
    }
  }
  return text.empty() ? text : HeaderLine(recorded) + text;
}
