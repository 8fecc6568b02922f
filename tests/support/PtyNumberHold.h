#pragma once

// When a port's close lets go of a pseudo-terminal's last holder, the kernel
// may hand the same number at once to another line, in this test program or
// another, while an old port, simulator or path still names it. A test
// program therefore keeps each of its pseudo-terminals open until it ends.

#include <fcntl.h>

#include <string>

// Opens the pseudo-terminal's device and never closes it: the system does
// when the program ends. Returns the descriptor, or -1 for a path that is not
// a device (a TCP address).
inline int HoldPtyNumber(const std::string& slavePath) {
  if (slavePath.rfind("/dev/", 0) != 0) return -1;
  return ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
}
