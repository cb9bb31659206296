// SPDX-License-Identifier: MIT
#include "layout.h"

#include "text_rules.h"

#include <algorithm>

namespace morvane::form {

namespace {

constexpr int kLeftMargin = 2;

bool Placed(const FieldSpec& f) { return f.row.has_value(); }

// Fewer cells beside a field than this say too little: the message goes
// over the row instead.
constexpr int kFewestBesideCells = 16;

}  // namespace

MessageSpot MessageSpotFor(const FormSpec& form, const Page& page, std::size_t field, int messageCells,
                           int terminalRows) {
  MessageSpot spot;
  spot.row = page.messageRow;
  if (terminalRows >= page.messageRow) return spot;
  int row = page.row[field];
  int first = page.col[field];
  int last = first + form.fields[field].length - 1;
  // One blank cell between the field and the message on either side.
  int after = 80 - (last + 1);
  int before = first - 2;
  spot.ownRow = false;
  spot.row = row;
  bool fitsAfter = after >= messageCells;
  bool fitsBefore = before >= messageCells;
  if (fitsAfter || (!fitsBefore && after >= before && after >= kFewestBesideCells)) {
    spot.col = last + 2;
    spot.cells = std::min(after, messageCells);
  } else if (fitsBefore || before >= kFewestBesideCells) {
    spot.cells = std::min(before, messageCells);
    spot.col = first - 1 - spot.cells;
  } else {
    spot.col = 2;
    spot.cells = std::min(78, messageCells);
  }
  return spot;
}

std::string KeyHint(const FormSpec& form) {
  bool anyEditable = std::any_of(form.fields.begin(), form.fields.end(), [](const FieldSpec& f) { return !f.readOnly; });
  if (!anyEditable) return "Enter: done";
  return "Enter: next field  (Shift-)Tab: move  Ctrl-F3: clear  Ctrl-F10: done  Esc: quit";
}

bool LayOut(const FormSpec& form, bool utf8, Page& page, std::string& error, int terminalRows) {
  page = Page{};
  if (!form.title.empty()) {
    int cells = TextCells(form.title, utf8);
    if (cells > 80) {
      error = "the title is " + std::to_string(cells) + " cells wide; at most 80 fit";
      return false;
    }
    page.texts.push_back({1, 1 + (80 - cells) / 2, form.title});
  }
  for (const LabelSpec& label : form.labels) {
    int cells = TextCells(label.text, utf8);
    if (label.col + cells - 1 > 80) {
      error = "--label at row " + std::to_string(label.row) + " column " + std::to_string(label.col) +
              " runs past column 80";
      return false;
    }
    page.texts.push_back({label.row, label.col, label.text});
  }

  // The column of the laid-out fields: right of the widest label.
  int labelCells = 0;
  int laidOut = 0;
  for (const FieldSpec& f : form.fields) {
    if (Placed(f)) continue;
    labelCells = std::max(labelCells, TextCells(f.label, utf8));
    ++laidOut;
  }
  int fieldCol = kLeftMargin + labelCells + (labelCells > 0 ? 1 : 0);
  int rows = kLastFieldRow - kFirstFieldRow + 1;
  if (laidOut > rows) {
    error = "the form has " + std::to_string(laidOut) + " fields to lay out; " + std::to_string(rows) +
            " fit on one page (place others with --at)";
    return false;
  }

  // The key hint on the terminal's last row where it is shorter than the
  // page, below the last laid-out field and its blank row at the least.
  int hintRow = kHintRow;
  bool placedByRow = !form.labels.empty() || std::any_of(form.fields.begin(), form.fields.end(), Placed);
  if (!placedByRow) hintRow = std::clamp(terminalRows, kFirstFieldRow + laidOut + 2, kHintRow);
  page.messageRow = hintRow - 1;

  int nextRow = kFirstFieldRow;
  for (const FieldSpec& f : form.fields) {
    int labelWidth = TextCells(f.label, utf8);
    int row = 0;
    int col = 0;
    int labelCol = 0;
    if (Placed(f)) {
      row = *f.row;
      col = *f.col;
      labelCol = col - 1 - labelWidth;
      if (labelWidth > 0 && labelCol < 1) {
        error = "field \"" + f.name + "\": its label does not fit left of column " + std::to_string(col);
        return false;
      }
    } else {
      row = nextRow++;
      col = fieldCol;
      labelCol = fieldCol - 1 - labelWidth;
    }
    if (col + f.length - 1 > 80) {
      error = "field \"" + f.name + "\" (" + std::to_string(f.length) + " cells from column " +
              std::to_string(col) + ") runs past column 80";
      if (!Placed(f)) error += "; shorten the labels or the field";
      return false;
    }
    if (Placed(f) && row >= kMessageRow) {
      error = "field \"" + f.name + "\": rows 24 and 25 hold the message line and the key hint";
      return false;
    }
    for (std::size_t other = 0; other < page.row.size(); ++other) {
      const FieldSpec& g = form.fields[other];
      bool apart = page.row[other] != row || page.col[other] + g.length <= col || col + f.length <= page.col[other];
      if (!apart) {
        error = "fields \"" + g.name + "\" and \"" + f.name + "\" overlap on row " + std::to_string(row);
        return false;
      }
    }
    if (labelWidth > 0) page.texts.push_back({row, labelCol, f.label});
    page.row.push_back(row);
    page.col.push_back(col);
  }
  page.texts.push_back({hintRow, 1, KeyHint(form)});
  return true;
}

}  // namespace morvane::form
