#pragma once

// The processor time the host kept from this virtual machine: the "steal" of
// /proc/stat over all processors, time when a processor here had work and
// the host ran something else. Whatever runs here waits then, the bare
// client as much as the program.
class HostSteal {
 public:
  // Since this machine started, in ms; 0 where the kernel does not say.
  static double TotalMs();
};
