#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <thread>

#include "platform/ThreadSlice.h"

namespace {

// Fair threads may ask for their own slice from Linux 6.12 on.
bool KernelHasSlices() {
  utsname name{};
  int major = 0;
  int minor = 0;
  if (::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 6 || (major == 6 && minor >= 12);
}

// Runs f on a thread of its own, so that the test's thread keeps its settings.
template <typename F>
void OnThread(F f) {
  std::thread(f).join();
}

struct Ask {
  bool (*ask)();
  std::uint64_t sliceNs;
};
const Ask kAsks[] = {{ThreadSlice::AskShort, ThreadSlice::kShortNs},
                     {ThreadSlice::AskLong, ThreadSlice::kLongNs}};

TEST(ThreadSliceTest, EachSliceIsTakenAndTheThreadsNiceValueKept) {
  if (!KernelHasSlices()) GTEST_SKIP() << "this kernel has no per-thread slice";
  for (const Ask& a : kAsks) {
    OnThread([&a] {
      const int tid = static_cast<int>(::gettid());
      ASSERT_EQ(::setpriority(PRIO_PROCESS, tid, 5), 0);
      EXPECT_TRUE(a.ask());
      EXPECT_EQ(ThreadSlice::Current(), a.sliceNs);
      EXPECT_EQ(::getpriority(PRIO_PROCESS, tid), 5);
    });
  }
}

TEST(ThreadSliceTest, AThreadOutsideTheFairPoliciesIsLeftAlone) {
  for (const Ask& a : kAsks) {
    OnThread([&a] {
      const sched_param none{};
      ASSERT_EQ(::sched_setscheduler(0, SCHED_IDLE, &none), 0);
      EXPECT_FALSE(a.ask());
      EXPECT_EQ(::sched_getscheduler(0), SCHED_IDLE);
    });
  }
}

}  // namespace
