#pragma once

#include <string>

#include "bench/PollScript.h"
#include "bench/RecordedRun.h"

// The fastest client there can be on the line, the floor of every polling
// row: a raw, blocking file descriptor, the same set-up and requests as the
// program, and in the loop nothing but a read until ">" and the write of the
// next request. A sample's time is the moment its prompt was read, to the
// microsecond; its engine speed is decoded after the next request is out.
class BareClient {
 public:
  static RecordedRun Poll(const std::string& devicePath, const PollScript& script, int samples);
};
