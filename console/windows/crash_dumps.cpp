// SPDX-License-Identifier: MIT
// Keeping a hidden text out of crash dumps on Windows (BackendKeepOutOfCoreDumps).
//
// A crash there ends in Windows Error Reporting, which may write the
// process's memory to a dump file. While a hidden text is held, an
// unhandled-exception filter of our own runs first in line: it lets the
// filters before it act (the console gives itself back there), then ends
// the process with the exception's code before Error Reporting is reached.
#include "console/backend/backend.h"

#include <windows.h>

#include <mutex>

namespace morvane::detail {

namespace {

std::mutex dumpLock;
int heldCount = 0;
LPTOP_LEVEL_EXCEPTION_FILTER filterBefore = nullptr;
UINT errorModeBefore = 0;

LONG WINAPI EndWithoutDump(EXCEPTION_POINTERS* info) {
  if (filterBefore) filterBefore(info);
  TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void BackendKeepOutOfCoreDumps(bool held) {
  std::lock_guard<std::mutex> lock(dumpLock);
  if (held) {
    if (heldCount++ > 0) return;
    filterBefore = SetUnhandledExceptionFilter(EndWithoutDump);
    errorModeBefore = SetErrorMode(0);
    SetErrorMode(errorModeBefore | SEM_NOGPFAULTERRORBOX);
    return;
  }
  if (heldCount == 0 || --heldCount > 0) return;
  SetUnhandledExceptionFilter(filterBefore);
  SetErrorMode(errorModeBefore);
  filterBefore = nullptr;
}

}  // namespace morvane::detail
