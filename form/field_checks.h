// SPDX-License-Identifier: MIT
// The checks a field's text must pass: a POSIX extended regular expression
// (--match) and a command (--check).
#pragma once

#include "match_regex.h"

#include <signal.h>

#include <memory>
#include <string>
#include <string_view>

namespace morvane::form {

struct CheckOutcome {
  bool passed = false;
  std::string message;  // the first line the command printed (stdout, else stderr)
};

// Runs `command` with /bin/sh -c, `text` on its standard input, in a
// session of its own (no controlling terminal, so it cannot reach the
// form's terminal), MORVANE_FORM_FIELD set to `fieldName`. Past
// `timeoutSeconds` it is killed with its whole process group and counts
// as failed.
// The process group of the check that runs now (0: none), for a signal
// handler that must not leave it behind.
extern volatile sig_atomic_t runningCheckGroup;
// Kills the running check's process group, if any; safe in a signal
// handler. A check runs in a session of its own, so a signal that ends the
// form does not reach it by itself.
void KillRunningCheck();

CheckOutcome RunCheck(const std::string& command, const std::string& fieldName, std::string_view text,
                      double timeoutSeconds);

}  // namespace morvane::form
