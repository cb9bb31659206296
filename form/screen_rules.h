// SPDX-License-Identifier: MIT
// The full screen's leave check: each field's own rules, the --same rules,
// and on finishing the --form-check, whose verdict may name a field the
// finishing pass has not reached yet.
//
// The editor asks the leave check for the current field when the user
// leaves it, and for every field in order on finishing; it makes the first
// field that fails current. A call for a field that is not current, or a
// second call for the same key, is therefore a finishing pass, and the
// whole form's verdict is reached then, at once, so that the field it names
// fails when its turn comes. Only a field the pass has passed already (the
// first one, when finishing from it) cannot fail any more: the pass then
// finishes, and the form is edited again from that field (`editAgain`).
#pragma once

#include "form_def.h"

#include <morvane/edit_fields.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::form {

struct ScreenRules {
  const FormDef& form;
  const FieldTable& table;  // the texts as they stand
  // A field's own rules (--match, --check) for its text: false when they
  // refuse it, the reason on the message line.
  std::function<bool(int field, std::string_view text)> ownRules;
  std::function<void(const std::string& message)> show;  // a refusal on the message line

  int current = 0;       // the current field, as the enter hook saw it
  int checksThisKey = 0;
  std::optional<int> failing;  // this finishing pass's verdict: the field that fails, 0 none
  bool editAgain = false;
  std::optional<std::vector<std::string>> formCheckPassed;  // the answers it last passed
};

// Whether the form has rules across fields, which need the hooks below.
bool HasCrossRules(const FormDef& form);

// From the key hook: a new key, so a new leave or finishing pass.
void NoteKey(ScreenRules& rules);
// From the enter hook.
void NoteEntered(ScreenRules& rules, int field);
// The leave check.
bool CheckLeaving(ScreenRules& rules, int field, std::string_view text);

}  // namespace morvane::form
