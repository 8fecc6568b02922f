#include "platform/ThreadSlice.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's sched_attr, as far as the first version of it goes (the C
// library has no wrapper for these calls).
struct SchedAttr {
  std::uint32_t size = sizeof(SchedAttr);
  std::uint32_t policy = 0;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtimeNs = 0;  // a fair thread's slice
  std::uint64_t deadlineNs = 0;
  std::uint64_t periodNs = 0;
};

bool Get(SchedAttr& attr) {
  return ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0;
}

bool Ask(std::uint64_t sliceNs) {
  SchedAttr attr;
  if (!Get(attr) || (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH)) return false;
  attr.runtimeNs = sliceNs;
  return ::syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

}  // namespace

bool ThreadSlice::AskShort() {
  return Ask(kShortNs);
}

bool ThreadSlice::AskLong() {
  return Ask(kLongNs);
}

std::uint64_t ThreadSlice::Current() {
  SchedAttr attr;
  return Get(attr) ? attr.runtimeNs : 0;
}
