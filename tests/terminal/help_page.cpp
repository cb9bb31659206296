// SPDX-License-Identifier: MIT
#include "tests/terminal/help_page.h"

#include "console/screen/screen_ops.h"

#include <string>

namespace morvane::test {

using detail::ModelClear;
using detail::ModelLocate;
using detail::ModelSetColor;
using detail::ModelWrite;

// Passes only a position. Since this moves the model's cursor, a caller that wants it elsewhere
// must place it afterwards.
void WriteAt(ScreenModel& m, int row, int col, std::string_view text) {
  ModelLocate(m, row, col, std::nullopt, std::nullopt, std::nullopt);
  ModelWrite(m, text);
}

ScreenModel HelpPage() {
  ScreenModel m;
  // Chosen before the clear, so that the page is cleared with black on light grey current.
  ModelSetColor(m, 0, 7);
  ModelClear(m);
  ModelSetColor(m, 7, 1);
  WriteAt(m, 1, 20, "`MORVANE' Input Editor for QuickBASIC");
  ModelSetColor(m, 0, 7);
  WriteAt(m, 3, 5, "This field accepts 0 to 9 & space only");
  WriteAt(m, 5, 5, "This field accepts all alphanumeric entries");
  WriteAt(m, 7, 5, "This field accepts `0' to `9',`-', `.' and `space' only");
  WriteAt(m, 9, 5, "The Esc key is disabled in this field");
  WriteAt(m, 11, 5, "Edit pre-existing data");
  WriteAt(m, 13, 5, "Field length of 1");
  WriteAt(m, 15, 5, "Field length of 55");
  WriteAt(m, 17, 27, "Fields can be placed anywhere on screen");
  WriteAt(m, 19, 1, std::string(80, '*'));
  WriteAt(m, 20, 5, "Use arrow keys, home, end, PgUp, PgDn, Del, Bksp, Ins to edit");
  WriteAt(m, 22, 5, "Ctrl F3 to delete line; Ctrl F4 to copy text; Ctrl F5 to paste");
  WriteAt(m, 24, 5, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing");
  ModelSetColor(m, 7, 1);
  // The fields are blanks, visible only by their blue background.
  for (const FieldSpot& f : kFields) WriteAt(m, f.row, f.col, std::string(f.length, ' '));
  // Has to follow the loop, whose blanks would wipe it out. Its 35 characters leave the last 5 of
  // the field's 40 columns blank.
  WriteAt(m, 11, 30, "Pre-filled text: change it or keep.");
  // Comes last because each WriteAt moves the cursor; (3, 44) is the start of kFields[0].
  ModelLocate(m, 3, 44, 1, kShapeThinTop, kShapeBottom);
  return m;
}

}  // namespace morvane::test
