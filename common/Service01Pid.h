#pragma once

// The data bytes a service-01 answer gives for each PID the program asks
// (engine speed and the channels, the support bitmaps); 0 for any other.
constexpr int Service01DataBytes(int pid) {
  switch (pid) {
    case 0x00:
    case 0x20:
    case 0x40: return 4;
    case 0x0C: return 2;
    case 0x05:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x1C:
    case 0x33: return 1;
    default: return 0;
  }
}
