// SPDX-License-Identifier: MIT
// Merging the form file's form with the command line's, and making it ready to show (form_load.h).
#include "form_load.h"

#include "choice_fields.h"
#include "form_file.h"
#include "validate.h"

#include <cstdlib>
#include <cstring>

namespace morvane::form {

// A null fileText means there is no form file. The field options go on last on either path, after
// the merge, so they are applied to a list that already holds the file's fields.
bool LoadForm(const CommandLine& cl, const std::string* fileText, FormDef& form, std::string& error) {
  form = cl.form;
  if (!fileText) return ApplyFieldOptions(cl.fieldOptions, form, error);
  FormDef fromFile;
  if (!ParseFormFile(*fileText, fromFile, error)) return false;
  form.fields.insert(form.fields.begin(), fromFile.fields.begin(), fromFile.fields.end());
  form.labels.insert(form.labels.begin(), fromFile.labels.begin(), fromFile.labels.end());
  // The file's settings fill in only what the command line did not give, whereas fields and labels
  // from both are kept.
  if (!cl.titleGiven) form.title = fromFile.title;
  if (!cl.timeoutGiven) form.timeoutSeconds = fromFile.timeoutSeconds;
  if (!cl.messageGiven) form.message = fromFile.message;
  if (!cl.startGiven) form.startField = fromFile.startField;
  if (!cl.textGiven) form.text = fromFile.text;
  if (!cl.formCheckGiven) form.formCheck = fromFile.formCheck;
  return ApplyFieldOptions(cl.fieldOptions, form, error);
}

// Shaping comes first so that ValidateForm sees the shaped values. In line mode LayOut is skipped,
// so `page` is left as it was and the page's size limits do not apply.
bool PrepareForm(FormDef& form, bool utf8, bool& lineMode, Page& page, std::string& error) {
  ShapeTemplateValues(form);
  ShapeChoiceFields(form, utf8);
  if (!ValidateForm(form, utf8, error)) return false;
  lineMode = WantsLineMode(form);
  return lineMode || LayOut(form, utf8, page, error);
}

bool WantsLineMode(const FormDef& form) {
  const char* term = std::getenv("TERM");
  const char* accessible = std::getenv("ACCESSIBLE");
  // Any non-empty ACCESSIBLE counts, even "0". An unset variable gives null, hence the test before
  // each use.
  return form.lineMode || (term && std::strcmp(term, "dumb") == 0) || (accessible && *accessible);
}

}  // namespace morvane::form
