// SPDX-License-Identifier: MIT
// Keeping a hidden text out of core files while the editor holds one.
//
// On Linux the process is made not dumpable (prctl PR_SET_DUMPABLE 0):
// no core file is written, whatever the core size limit, and no other
// process of the user may attach to read the memory. Elsewhere the soft
// core size limit is set to 0. Either way the setting found comes back
// when the last holder lets go. Signals act as ever: SIGQUIT still ends
// the program by its signal, only without a core.
#include "console/backend/backend.h"

#ifdef MORVANE_HAVE_PR_SET_DUMPABLE
#include <sys/prctl.h>
#else
#include <sys/resource.h>
#endif

namespace morvane::detail {

namespace {

int holders = 0;

#ifdef MORVANE_HAVE_PR_SET_DUMPABLE
int dumpableBefore = 1;

void Forbid() {
  dumpableBefore = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Only 0 and 1 may be set; a process found dumpable in any way is made
// dumpable again.
void Allow() {
  if (dumpableBefore != 0) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}
#else
rlimit limitBefore{};
bool limitTaken = false;

void Forbid() {
  limitTaken = getrlimit(RLIMIT_CORE, &limitBefore) == 0;
  if (!limitTaken) return;
  rlimit none = limitBefore;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &none);
}

void Allow() {
  if (limitTaken) setrlimit(RLIMIT_CORE, &limitBefore);
}
#endif

}  // namespace

void BackendKeepOutOfCoreDumps(bool held) {
  if (held) {
    if (holders++ == 0) Forbid();
  } else if (holders > 0 && --holders == 0) {
    Allow();
  }
}

}  // namespace morvane::detail
