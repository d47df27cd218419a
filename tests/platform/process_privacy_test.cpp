#include "platform/posix/process_privacy.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pinplot {
namespace {

// In a child, so the test program itself stays dumpable: the child's exit status reads back
// what the call left (bit 0: still dumpable, bit 1: a core limit above 0 soft or hard, bit 2:
// the call said it failed).
TEST(ProcessPrivacy, NoCoreFileAndNotDumpableAfterTheCall) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool done = keepProcessPrivate();
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::_exit((dumpable != 0 ? 1 : 0) | (core.rlim_cur != 0 || core.rlim_max != 0 ? 2 : 0) | (done ? 0 : 4));
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
}

}  // namespace
}  // namespace pinplot
