#include "bench/LogFiller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void LogFiller::Fill(MemoLog& log, int answers, double answersPerSecond) {
  const int perFlush = std::max(
      1, static_cast<int>(std::lround(answersPerSecond * MemoLog::kFlushIntervalMs / 1000.0)));
  for (int i = 0; i < answers; ++i) {
    const unsigned raw = 4u * static_cast<unsigned>(800 + i % 6200);
    char line[32];
    std::snprintf(line, sizeof line, "410c%04x : ANSW 8", raw);
    log.Append(line);
    if ((i + 1) % perFlush == 0) log.Flush();
  }
  log.Flush();
}
