#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ChannelStore.h"
#include "common/RecordedChannels.h"
#include "common/TRpmSample.h"

// What is wrong with a file that does not read as a run: its line (from 1;
// 0 for the file as a whole) and the fault, in French.
struct RunFault {
  int line = 0;
  std::string fault;
};

// What a journal's header says of its run; empty for an export.
struct RunHeaderRead {
  std::string interface;  // "ELM327 v2.1 (38400 bauds)"
  std::string protocol;   // "ISO 15765-4 (CAN 11/500)", "unknown" where the link did not say
  std::string start;      // "2026-12-21T14:03:22.517+01:00"
};

// A kept run read back: a run journal, or a file written by "Exporter"
// ("time;rpm" lines, CR LF, comma or point as decimal separator). A format 2
// journal's samples are its exchanges with an engine speed; its exchanges
// are in channels.
struct RunRead {
  std::vector<TRpmSample> samples;
  std::vector<int> hours;         // each sample's whole hours its Time drops, as in the store
  std::optional<RunFault> fault;  // set: no samples, no channels
  RunHeaderRead header;
  std::vector<ChannelStore::Row> channels;  // empty but for format 2
  RecordedChannels recorded{};              // the columns of format 2
};

// The largest file taken for a run (8000 lines and a header are far less).
inline constexpr std::size_t kMaxRunFileBytes = 1 << 20;

// A journal's last line without its line end (the program stopped while
// writing it) is left out; blank lines are skipped. The samples are at most
// the store's capacity, with times that never go back and engine speeds from
// 0 to 16383 rpm. An export's times are from 0 to 3600 s; a journal's from 0
// to 240 h, or, kept before times went past the hour, from 0 to 3600 s
// starting again at 0 each hour. Times past the first hour are read to the
// millisecond.
RunRead ReadRun(std::string_view text);
// Sample i's seconds from the start, its hours counted.
double SampleSeconds(const RunRead& read, std::size_t i);
RunRead ReadRunFile(const std::string& path);
