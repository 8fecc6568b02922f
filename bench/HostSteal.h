#pragma once

// The processor time the host kept from this virtual machine: the "steal" of
// /proc/stat over all processors, time when a processor here had work and
// the host ran something else in its place.
class HostSteal {
 public:
  // Since this machine started, in ms; 0 where the kernel does not say.
  static double TotalMs();
};
