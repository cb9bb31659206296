// SPDX-License-Identifier: MIT
// The checks a field's text must pass: a POSIX extended regular expression
// (--match) and a command (--check).
#pragma once

#include "form_def.h"
#include "match_regex.h"

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::form {

using CheckClock = std::chrono::steady_clock;

struct CheckOutcome {
  bool passed = false;
  bool timedOut = false;  // still running at its deadline, and killed
  bool printed = false;   // `message` is the command's own output
  std::string message = {};  // the first line the command printed (stdout, else stderr)
};

// The process group of the check that runs now (0: none), for a signal
// handler that must not leave it behind.
extern volatile sig_atomic_t runningCheckGroup;
// Kills the running check's process group, if any; safe in a signal
// handler. A check runs in a session of its own, so a signal that ends the
// form does not reach it by itself.
void KillRunningCheck();

// Runs `command` with /bin/sh -c, `text` on its standard input, in a
// session of its own (no controlling terminal, so it cannot reach the
// form's terminal), MORVANE_FORM_FIELD set to `fieldName`. Still running
// at `deadline`, it is killed with its whole process group and counts as
// failed. Its output is read until the shell itself has ended: what it
// left running in the background may hold the output open, and is killed
// too. `whileSlow`, if set, is called once when the check is still running
// kSlowCheck after it started (to show that it runs).
inline constexpr std::chrono::milliseconds kSlowCheck{200};
CheckOutcome RunCheck(const std::string& command, const std::string& fieldName, std::string_view text,
                      CheckClock::time_point deadline, const std::function<void()>& whileSlow = {});

// What a field's --check makes of `value`, sent as one line ended by a
// newline: passed; refused, with the message to show in `message` (a
// hidden field's text kept out of it); or out of time, when the form's own
// deadline (if any) came first and ran out, before or while the check ran.
enum class CheckVerdict { Passed, Refused, OutOfTime };
CheckVerdict CheckField(const FieldDef& field, const std::string& value, double checkTimeoutSeconds,
                        std::optional<CheckClock::time_point> formDeadline, std::string& message,
                        const std::function<void()>& whileSlow = {});

}  // namespace morvane::form
