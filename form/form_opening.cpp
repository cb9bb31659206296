// SPDX-License-Identifier: MIT
// Where the form opens: the --start field.
#include "form_opening.h"

namespace morvane::form {

std::string StartFieldProblem(const FormDef& form) {
  for (const FieldDef& f : form.fields) {
    if (f.name != form.startField) continue;
    if (f.readOnly) return "--start " + f.name + ": the field is read-only, so the form cannot open in it";
    // The first field of that name decides; a later one with the same name is not looked at.
    return {};
  }
  return "--start " + form.startField + ": there is no field named \"" + form.startField + "\"";
}

std::size_t StartFieldIndex(const FormDef& form) {
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (form.fields[i].name == form.startField) return i;
  }
  // Also the answer when no name matches, so the result alone does not show that the name was
  // found.
  return 0;
}

int MovesToStartField(const FormDef& form) {
  int moves = 0;
  // Read-only fields are not counted: with a read-only field, an editable one and then the start
  // field, the index is 2 and the answer 1.
  for (std::size_t i = 0; i < StartFieldIndex(form); ++i) moves += form.fields[i].readOnly ? 0 : 1;
  return moves;
}

}  // namespace morvane::form
