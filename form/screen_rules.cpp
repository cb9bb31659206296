// SPDX-License-Identifier: MIT
// The full screen's leave check: each field's rules, --same, and --form-check on finishing.
#include "screen_rules.h"

#include "cross_checks.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::form {

namespace {

std::vector<std::string> Values(const ScreenRules& rules) {
  std::vector<std::string> values;
  for (std::size_t i = 0; i < rules.form.fields.size(); ++i) {
    values.push_back(TrimmedValue(rules.form.fields[i], rules.table.item[i + 1]));
  }
  return values;
}

bool Editable(const ScreenRules& rules, int field) {
  return field >= 1 && !rules.form.fields[static_cast<std::size_t>(field - 1)].readOnly;
}

// A verdict for field `field`, which the pass has reached (`from` and on)
// or passed already: the form is edited again from the first field, which
// is the only one it can have passed.
int Failing(ScreenRules& rules, int field, int from) {
  if (field >= from) return field;
  rules.editAgain = true;
  Beep();
  return 0;
}

// The whole form's verdict on finishing, from field `from` on (the fields
// before it have passed their own rules in this pass): the first field
// whose own rules or --same rule fail, else the field the form check
// names. Shows the reason.
int FinishVerdict(ScreenRules& rules, int from) {
  const FormDef& form = rules.form;
  std::vector<std::string> values = Values(rules);
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    int field = static_cast<int>(i + 1);
    if (!Editable(rules, field)) continue;
    if (field >= from && !rules.ownRules(field, values[i])) return field;
    std::string mismatch = SameMismatch(form, values, i, true);
    if (!mismatch.empty()) {
      rules.show(mismatch);
      return Failing(rules, field, from);
    }
  }
  if (form.formCheck.empty() || rules.formCheckPassed == values) return 0;
  FormCheckVerdict verdict = RunFormCheck(form, values);
  if (verdict.passed) {
    rules.formCheckPassed = values;
    return 0;
  }
  rules.show(verdict.message);
  int named = verdict.field ? static_cast<int>(*verdict.field + 1) : 0;
  return Failing(rules, Editable(rules, named) ? named : rules.current, from);
}

}  // namespace

bool HasCrossRules(const FormDef& form) {
  return !form.formCheck.empty() ||
         std::any_of(form.fields.begin(), form.fields.end(), [](const FieldDef& f) { return f.same.has_value(); });
}

void NoteKey(ScreenRules& rules) {
  rules.checksThisKey = 0;
  rules.failing.reset();
}

void NoteEntered(ScreenRules& rules, int field) {
  rules.current = field;
  rules.checksThisKey = 0;
}

bool CheckLeaving(ScreenRules& rules, int field, std::string_view text) {
  int editable = 0;
  for (const FieldDef& f : rules.form.fields) editable += f.readOnly ? 0 : 1;
  // With one field to edit, the user never leaves it: every call finishes.
  bool finishing = editable == 1 || field != rules.current || rules.checksThisKey > 0;
  ++rules.checksThisKey;
  if (!finishing) {
    if (!rules.ownRules(field, text)) return false;
    std::string mismatch = SameMismatch(rules.form, Values(rules), static_cast<std::size_t>(field - 1), false);
    if (mismatch.empty()) return true;
    rules.show(mismatch);
    return false;
  }
  if (!rules.failing) rules.failing = FinishVerdict(rules, field);
  return field != *rules.failing;
}

}  // namespace morvane::form
