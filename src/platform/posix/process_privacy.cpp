/*
 * Makes both system calls before combining their results, so a refusal of one never skips the
 * other.
 */
#include "platform/posix/process_privacy.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace pinplot {

bool keepProcessPrivate() {
  const bool notDumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  const rlimit none{0, 0};
  const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
  return noCore && notDumpable;
}

}  // namespace pinplot
