#pragma once

#include "platform/MemoLog.h"

// Traces polling answers into the session log as a long run at the link's
// rate would have: one line per answer, the lines of each flush interval
// reaching the widget together, as the log's timer hands them over.
class LogFiller {
 public:
  static void Fill(MemoLog& log, int answers, double answersPerSecond);
};
