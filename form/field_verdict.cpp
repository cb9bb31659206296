// SPDX-License-Identifier: MIT
// A field's --check as the form sees it: within the check's and the form's
// time, the text as one line, a hidden text kept out of the message. The
// command itself runs through the back end's RunCheck.
#include "field_checks.h"

#include "hidden_text.h"

namespace morvane::form {

CheckVerdict CheckField(const FieldDef& field, const std::string& value, double checkTimeoutSeconds,
                        std::optional<CheckClock::time_point> formDeadline, std::string& message,
                        const std::function<void()>& whileSlow) {
  auto now = CheckClock::now();
  auto deadline = now + std::chrono::milliseconds(Milliseconds(checkTimeoutSeconds));
  bool formsTime = formDeadline && *formDeadline <= deadline;
  if (formsTime) {
    if (*formDeadline <= now) return CheckVerdict::OutOfTime;
    deadline = *formDeadline;
  }
  // One line, ended by a newline, as `read` and every line-reading tool
  // expect it.
  CheckOutcome outcome = RunCheck(field.check, field.name, value + "\n", deadline, whileSlow);
  if (outcome.passed) return CheckVerdict::Passed;
  if (outcome.timedOut && formsTime) return CheckVerdict::OutOfTime;
  message = field.hidden && outcome.printed ? WithoutSecret(outcome.message, value) : outcome.message;
  return CheckVerdict::Refused;
}

}  // namespace morvane::form
