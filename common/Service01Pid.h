#pragma once

#include "common/ChannelTable.h"

// The data bytes a service-01 answer gives for each PID the program asks
// (engine speed and the channels of the table, the support bitmaps, the OBD
// standard); 0 for any other.
constexpr int Service01DataBytes(int pid) {
  switch (pid) {
    case 0x00:
    case 0x20:
    case 0x40: return 4;
    case 0x1C: return 1;
    default: break;
  }
  const Channel* channel = ChannelOfPid(pid);
  return channel ? channel->dataBytes : 0;
}
