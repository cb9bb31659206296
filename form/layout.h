// SPDX-License-Identifier: MIT
// Where everything of the form goes on the 80x25 page.
//
// Fields placed with --at stay where they are put, their labels just left
// of them. The others are laid out: the title on row 1, the --text
// paragraph from row 3, then one field per row, the labels right-aligned in
// a column left of the fields; where a label would push a field past
// column 80, each laid-out field goes at the left margin with its label on
// the row above instead. The message line and the key hint take the
// terminal's last two rows (the page's rows 24 and 25 on a terminal of 25
// rows or more) whenever those rows hold no field or text, and a laid-out
// form leaves a blank row below its last field; otherwise they go as far
// down as that allows, to the page's rows at the most. A message longer
// than its line takes up to two more rows above it where those are free.
#pragma once

#include "form_def.h"

#include <string>
#include <vector>

namespace morvane::form {

inline constexpr int kFirstFieldRow = 3;
inline constexpr int kLastFieldRow = 22;
inline constexpr int kMessageRow = 24;
inline constexpr int kHintRow = 25;

struct PlacedText {
  int row = 0;
  int col = 0;
  std::string text;
};

struct Page {
  std::vector<PlacedText> texts;  // the title, the labels, the key hint
  std::vector<int> row, col;      // per field, as the form's fields
  int messageRow = kMessageRow;
  int messageRows = 1;  // the rows a message may take, ending at messageRow
};

// Where a refusal's message about one field shows: `cells` cells from
// (row, col), the padding blank at each end included.
struct MessageSpot {
  int row = kMessageRow;
  int col = 2;
  int cells = 78;
  bool ownRow = true;  // the message line; else cells of the field's row, put back after
};

// Where a message about field `field` (0-based) shows on a terminal of
// `terminalRows` rows. A terminal that has the message line's row always
// shows it (the window of the page it shows, however it moved, holds the
// cursor, which is above it): the message line. A shorter one shows for
// certain only the row with the cursor, the field's own: there, in the
// wider stretch beside the field (after it where the whole message fits,
// else before it), or over the row from column 2 where neither is wide
// enough to say anything.
MessageSpot MessageSpotFor(const FormDef& form, const Page& page, std::size_t field, int messageCells,
                           int terminalRows);

// The key hint of the last row.
std::string KeyHint(const FormDef& form);

// Lays the form out for a terminal of `terminalRows` rows. False with one
// line when it does not fit on one page (naming how many fields fit).
bool LayOut(const FormDef& form, bool utf8, Page& page, std::string& error, int terminalRows = kHintRow);

}  // namespace morvane::form
