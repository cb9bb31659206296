// SPDX-License-Identifier: MIT
// Laying the form out on the page: title, paragraph, labels, fields, message rows and hint.
#include "layout.h"

#include "text_rules.h"
#include "wrapped_text.h"

#include <algorithm>

namespace morvane::form {

namespace {

constexpr int kLeftMargin = 2;
constexpr int kTextWidth = 78;  // the paragraph's rows: columns 2 to 79
constexpr int kMessageRowsAtMost = 3;

bool Placed(const FieldDef& f) { return f.row.has_value(); }

// Fewer cells beside a field than this say too little: the message goes
// over the row instead.
constexpr int kFewestBesideCells = 16;

}  // namespace

MessageSpot MessageSpotFor(const FormDef& form, const Page& page, std::size_t field, int messageCells,
                           int terminalRows) {
  MessageSpot spot;
  spot.row = page.messageRow;
  if (terminalRows >= page.messageRow) return spot;
  int row = page.row[field];
  int first = page.col[field];
  int last = first + form.fields[field].length - 1;
  // One blank cell between the field and the message on either side.
  int after = 80 - (last + 1);
  // For a field in columns 20 to 29, `before` is 18 (columns 1 to 18) and `after` is 50 (columns
  // 31 to 80). A field that touches the page's edge gives -1 on that side.
  int before = first - 2;
  spot.ownRow = false;
  spot.row = row;
  bool fitsAfter = after >= messageCells;
  bool fitsBefore = before >= messageCells;
  // When neither side holds the whole message, the wider one takes as much as fits: 40 cells with
  // 30 after and 20 before go after, cut to 30.
  if (fitsAfter || (!fitsBefore && after >= before && after >= kFewestBesideCells)) {
    spot.col = last + 2;
    spot.cells = std::min(after, messageCells);
  } else if (fitsBefore || before >= kFewestBesideCells) {
    spot.cells = std::min(before, messageCells);
    // The message ends at column first - 2, right against the blank cell before the field, rather
    // than starting at column 1.
    spot.col = first - 1 - spot.cells;
  } else {
    spot.col = 2;
    spot.cells = std::min(78, messageCells);
  }
  return spot;
}

std::string KeyHint(const FormDef& form) {
  // A form without fields counts as having nothing editable too, since any_of is false for an
  // empty list.
  bool anyEditable = std::any_of(form.fields.begin(), form.fields.end(), [](const FieldDef& f) { return !f.readOnly; });
  if (!anyEditable) return "Enter: done";
  return "Enter: next field  (Shift-)Tab: move  Ctrl-F3: clear  Ctrl-F10: done  Esc: quit";
}

// On failure `page` may be partly filled, so it is usable only after true. The terminal's height
// is read after the last check that can fail, so laying the same form out again for another height
// cannot fail if the first time succeeded.
bool LayOut(const FormDef& form, bool utf8, Page& page, std::string& error, int terminalRows) {
  page = Page{};
  if (!form.title.empty()) {
    int cells = TextCells(form.title, utf8);
    if (cells > 80) {
      error = "the title is " + std::to_string(cells) + " cells wide; at most 80 fit";
      return false;
    }
    // An odd spare cell goes to the right: a title of 11 cells starts at column 35, with 34 cells
    // before it and 35 after.
    page.texts.push_back({1, 1 + (80 - cells) / 2, form.title});
  }
  for (const LabelDef& label : form.labels) {
    int cells = TextCells(label.text, utf8);
    if (label.col + cells - 1 > 80) {
      error = "--label at row " + std::to_string(label.row) + " column " + std::to_string(label.col) +
              " runs past column 80";
      return false;
    }
    page.texts.push_back({label.row, label.col, label.text});
  }

  // The paragraph under the title, in the rows the fields would start on.
  std::vector<std::string> paragraph = WrapParagraph(form.text, utf8, kTextWidth);
  int paragraphRows = static_cast<int>(paragraph.size());
  if (kFirstFieldRow + paragraphRows - 1 > kLastFieldRow) {
    error = "the --text takes " + std::to_string(paragraphRows) + " rows; " +
            std::to_string(kLastFieldRow - kFirstFieldRow + 1) + " fit on the page";
    return false;
  }
  for (int i = 0; i < paragraphRows; ++i) {
    page.texts.push_back({kFirstFieldRow + i, kLeftMargin, paragraph[static_cast<std::size_t>(i)]});
  }
  // One row stays blank under the paragraph: two rows of text fill rows 3 and 4, and the fields
  // start on row 6.
  int firstRow = paragraphRows > 0 ? kFirstFieldRow + paragraphRows + 1 : kFirstFieldRow;

  // The column of the laid-out fields: right of the widest label, unless a
  // field would then run past the page's edge.
  int labelCells = 0;
  int laidOut = 0;
  for (const FieldDef& f : form.fields) {
    if (Placed(f)) continue;
    labelCells = std::max(labelCells, TextCells(f.label, utf8));
    ++laidOut;
  }
  // With a widest label of 10 cells the fields start at column 13: margin 2, label in columns 2 to
  // 11, one blank. Without labels they start at the margin.
  int fieldCol = kLeftMargin + labelCells + (labelCells > 0 ? 1 : 0);
  // A single laid-out field that would run over the edge switches all the laid-out ones to labels
  // above, so that they still share one arrangement. Fields with a place of their own have no say.
  bool stacked = std::any_of(form.fields.begin(), form.fields.end(),
                             [&](const FieldDef& f) { return !Placed(f) && fieldCol + f.length - 1 > 80; });
  auto rowsTaken = [&](const FieldDef& f) { return stacked && !f.label.empty() ? 2 : 1; };
  int rows = kLastFieldRow - firstRow + 1;
  int needed = 0;
  int fitting = 0;
  for (const FieldDef& f : form.fields) {
    if (Placed(f)) continue;
    needed += rowsTaken(f);
    // `needed` never shrinks, so this counts the leading fields that fit, which is the number the
    // error gives.
    if (needed <= rows) ++fitting;
  }
  if (needed > rows) {
    error = "the form has " + std::to_string(laidOut) + " fields to lay out; " + std::to_string(fitting) +
            " fit on one page";
    if (stacked) error += " with each label above its field";
    if (paragraphRows > 0) error += " under the --text";
    error += " (place others with --at)";
    return false;
  }

  int nextRow = firstRow;
  for (const FieldDef& f : form.fields) {
    int labelWidth = TextCells(f.label, utf8);
    int row = 0;
    int col = 0;
    int labelRow = 0;
    int labelCol = 0;
    if (Placed(f)) {
      row = labelRow = *f.row;
      col = *f.col;
      // A label of 5 cells for a field at column 20 takes columns 14 to 18, with column 19 blank.
      labelCol = col - 1 - labelWidth;
      if (labelWidth > 0 && labelCol < 1) {
        error = "field \"" + f.name + "\": its label does not fit left of column " + std::to_string(col);
        return false;
      }
    } else if (stacked) {
      if (labelWidth > 80) {
        error = "field \"" + f.name + "\": its label is " + std::to_string(labelWidth) +
                " cells wide, wider than the page (80)";
        return false;
      }
      if (labelWidth > 0) labelRow = nextRow++;
      // Label and field move to column 1 only when 80 cells wide, since from column 2 they would
      // end at 81.
      labelCol = std::min(kLeftMargin, 81 - labelWidth);
      row = nextRow++;
      col = std::min(kLeftMargin, 81 - f.length);
    } else {
      row = labelRow = nextRow++;
      col = fieldCol;
      labelCol = fieldCol - 1 - labelWidth;
    }
    if (col + f.length - 1 > 80) {
      error = "field \"" + f.name + "\" (" + std::to_string(f.length) + " cells from column " +
              std::to_string(col) + ") runs past column 80";
      return false;
    }
    // Only placed fields need this: the row count above keeps the others at row 22 or higher up.
    // It also keeps every field's row within `taken`, which is indexed by it below without a
    // bounds test.
    if (Placed(f) && row >= kMessageRow) {
      error = "field \"" + f.name + "\": rows 24 and 25 hold the message line and the key hint";
      return false;
    }
    // page.row holds just the fields handled so far, in the form's order, so `other` indexes both
    // lists and each pair is compared once. Touching is allowed: 5 cells from column 10 end at 14,
    // and a field at 15 is apart.
    for (std::size_t other = 0; other < page.row.size(); ++other) {
      const FieldDef& g = form.fields[other];
      bool apart = page.row[other] != row || page.col[other] + g.length <= col || col + f.length <= page.col[other];
      if (!apart) {
        error = "fields \"" + g.name + "\" and \"" + f.name + "\" overlap on row " + std::to_string(row);
        return false;
      }
    }
    if (labelWidth > 0) page.texts.push_back({labelRow, labelCol, f.label});
    page.row.push_back(row);
    page.col.push_back(col);
  }

  // The message line and the key hint: on the terminal's last two rows
  // where those are free, else as near below them as free rows allow.
  std::vector<bool> taken(kHintRow + 1, false);
  for (const PlacedText& text : page.texts) {
    if (text.row >= 1 && text.row <= kHintRow) taken[static_cast<std::size_t>(text.row)] = true;
  }
  for (int row : page.row) taken[static_cast<std::size_t>(row)] = true;
  auto isFree = [&](int row) { return row >= 1 && !taken[static_cast<std::size_t>(row)]; };
  // nextRow is one past the last laid-out row. If that is row 7, row 8 stays blank, the message
  // can go on 9 and the hint on 10. The row count above keeps nextRow at 23 or less, so `lowest`
  // never exceeds kHintRow, as std::clamp requires.
  int lowest = nextRow + 2;  // a blank row below the laid-out fields
  int hintRow = kHintRow;
  // The search runs downwards from the terminal's last row for two free rows together. On 20 rows
  // it tries 19 and 20 first, then 20 and 21. If no pair is found, the hint stays on row 25.
  for (int r = std::clamp(terminalRows, lowest, kHintRow); r < kHintRow; ++r) {
    if (isFree(r) && isFree(r - 1)) {
      hintRow = r;
      break;
    }
  }
  // messageRows starts at 1 for this row itself and grows upwards until a taken row stops it: with
  // the message on 19 and both 18 and 17 free, it becomes 3.
  page.messageRow = hintRow - 1;
  while (page.messageRows < kMessageRowsAtMost && isFree(page.messageRow - page.messageRows)) ++page.messageRows;
  page.texts.push_back({hintRow, 1, KeyHint(form)});
  return true;
}

}  // namespace morvane::form
