#pragma once

// The serial port takes a lock file named after its device (LCK..pts_N) and
// removes it only after it has closed the line. When that close lets go of a
// pseudo-terminal's last holder, the kernel may hand the same number at once
// to another test program's new line, whose port is then refused ("Permission
// error while locking the device") for the lock file still there. A test
// program therefore keeps each of its pseudo-terminals open until it ends,
// when every port it opened is closed and every lock file removed.

#include <fcntl.h>

#include <string>

// Opens the pseudo-terminal's device and never closes it: the system does
// when the program ends. Returns the descriptor, or -1 for a path that is not
// a device (a TCP address).
inline int HoldPtyNumber(const std::string& slavePath) {
  if (slavePath.rfind("/dev/", 0) != 0) return -1;
  return ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
}
