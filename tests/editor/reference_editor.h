// SPDX-License-Identifier: MIT
// A second, deliberately plain account of what the editor does with each
// key, written from the editor's rules rather than from its code, for the
// random-key test to compare against. Fields and texts count from 0 here.
#pragma once

#include <string>
#include <vector>

namespace morvane::fixture {

struct RefField {
  int row = 1;
  int col = 1;
  int length = 1;
  int inputClass = 0;
  bool escLocked = false;
  // Kinds: a masked field, capitals, a field never current, a template
  // ('9' digit, 'A' letter, 'X' any; other characters fixed).
  bool hidden = false;
  bool upperCase = false;
  bool readOnly = false;
  std::string pattern;
};

enum class RefEnd { Editing, Finished, Abandoned };

struct RefEditor {
  std::vector<RefField> fields;
  std::vector<std::string> texts;  // while editing: exactly the fields' lengths
  int field = 0;                   // current field
  int offset = 0;                  // cursor offset in it
  bool insert = false;
  unsigned long bells = 0;
  std::string clipboard;
  RefEnd end = RefEnd::Editing;
  std::vector<std::string> shown;  // what the field cells show
};

// The state on entry: texts fitted, the first field the user may edit, its
// first cell the cursor may stand on, overwrite. With no such field the
// state is Finished at once.
RefEditor RefStart(const std::vector<RefField>& fields, const std::vector<std::string>& texts,
                   const std::string& clipboard);

// One key string, while editing. On Finished the texts are cleaned.
void RefKey(RefEditor& ed, const std::string& key);

}  // namespace morvane::fixture
