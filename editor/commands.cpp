// The command keys: one chain of tests on the key code, tried in order.
// Backspace (8) turns into Del (83) and Ctrl-F10 (103) into Enter (13) and
// let the chain run on; every other row that acts ends the chain.
#include "editor_state.h"
#include "field_text.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

std::string clipboard;

namespace {

void GoToField(Editor& ed, int field) {
  ed.state.currentField = std::clamp(field, 1, ed.count);
  ed.state.cursorColumn = ed.current().col;
}

void LocateCursor(Editor& ed, int row, int col) {
  Locate(row, col, 1, ed.state.cursorTop, ed.state.cursorBottom);
}

// The copied text fitted to the current field, or false when it holds a
// character the field would refuse if typed.
bool FitClipboard(const Field& f, std::string& fitted) {
  fitted = clipboard;
  bool accepted = true;
  EditCells(fitted, [&](auto& cells) {
    FitCells(cells, static_cast<std::size_t>(f.length));
    // Text fields take whatever was copied, as typing could not always make it.
    if (f.inputClass != DigitsSpace && f.inputClass != Numeric) return;
    accepted = std::all_of(cells.begin(), cells.end(), [&](auto c) {
      return ClassAccepts(f.inputClass, static_cast<char32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
    });
  });
  return accepted;
}

}  // namespace

void RedrawCurrent(Editor& ed) {
  const Field& f = ed.current();
  auto length = static_cast<std::size_t>(f.length);
  std::string shown = ReadCells(ed.text(), [&](const auto& cells) {
    auto fitted = cells.substr(0, length + 1);  // one more: a wide character cut in two
    FitCells(fitted, length);
    return ShownText(std::move(fitted));
  });
  LocateCursor(ed, f.row, f.col);
  WriteText(shown);
}

int NextCharColumn(Editor& ed) {
  if (!Utf8Mode()) return ed.state.cursorColumn + 1;
  auto p = static_cast<std::size_t>(ed.offset());
  return ed.state.cursorColumn +
         static_cast<int>(ReadCells(ed.text(), [&](const auto& cells) { return CharCells(cells, p); }));
}

int PreviousCharColumn(Editor& ed) { return CharColumn(ed, ed.state.cursorColumn - 1); }

int CharColumn(Editor& ed, int column) {
  if (!Utf8Mode()) return column;
  int col = ed.current().col;
  auto p = static_cast<std::size_t>(column - col);
  return col + static_cast<int>(ReadCells(ed.text(), [&](const auto& cells) { return CharStart(cells, p); }));
}

ChainOutcome RunCommandChain(Editor& ed) {
  EditorState& st = ed.state;
  const Field& f = ed.current();
  int& key = st.KeyCode;

  // Backspace: one column left, then on as Del of the character there.
  if (key == kBackspace && st.cursorColumn > f.col) {
    st.cursorColumn = PreviousCharColumn(ed);
    LocateCursor(ed, f.row, st.cursorColumn);
    key = kDel;
  }
  // Right, Ctrl-D, and every stored character.
  if ((key == kRight || key == kCtrlD) && NextCharColumn(ed) <= f.last()) {
    st.cursorColumn = NextCharColumn(ed);
    return ChainOutcome::Loop;
  }
  // Left, Ctrl-S.
  if ((key == kLeft || key == kCtrlS) && st.cursorColumn > f.col) {
    st.cursorColumn = PreviousCharColumn(ed);
    return ChainOutcome::Loop;
  }
  // End: just after the last non-blank (the last column when blank or full).
  if (key == kEnd) {
    std::size_t used = ReadCells(ed.text(), [](const auto& cells) { return TrimmedRightCells(cells); });
    st.cursorColumn =
        CharColumn(ed, used == 0 ? f.last() : std::min(f.col + static_cast<int>(used), f.last()));
    return ChainOutcome::Loop;
  }
  // Ctrl-End: the last column.
  if (key == kCtrlEnd) {
    st.cursorColumn = CharColumn(ed, f.last());
    return ChainOutcome::Loop;
  }
  // Home: the first non-blank (the first column when blank).
  if (key == kHome) {
    auto [used, fromFirst] = ReadCells(ed.text(), [](const auto& cells) {
      return std::pair{TrimmedRightCells(cells), TrimmedLeftCells(cells)};
    });
    st.cursorColumn =
        used == 0 ? f.col : std::max(f.col + f.length - static_cast<int>(fromFirst), f.col);
    st.cursorColumn = CharColumn(ed, st.cursorColumn);
    return ChainOutcome::Loop;
  }
  // Ctrl-Home: the first column.
  if (key == kCtrlHome) {
    st.cursorColumn = f.col;
    return ChainOutcome::Loop;
  }
  // Down, Ctrl-X, and Enter in any field but the last: the next field.
  if (key == kDown || key == kCtrlX || (key == kEnter && st.currentField != ed.count)) {
    GoToField(ed, st.currentField + 1);
    return ChainOutcome::Loop;
  }
  // PgDn: the last field.
  if (key == kPgDn) {
    GoToField(ed, ed.count);
    return ChainOutcome::Loop;
  }
  // Up, Ctrl-E: the previous field.
  if (key == kUp || key == kCtrlE) {
    GoToField(ed, st.currentField - 1);
    return ChainOutcome::Loop;
  }
  // PgUp: the first field.
  if (key == kPgUp) {
    GoToField(ed, 1);
    return ChainOutcome::Loop;
  }
  // Del: the rest of the field closes up and a blank fills its last cell.
  if (key == kDel) {
    auto p = static_cast<std::size_t>(ed.offset());
    EditCells(ed.text(), [&](auto& cells) { DeleteChar(cells, p, static_cast<std::size_t>(f.length)); });
    RedrawCurrent(ed);
    return ChainOutcome::Loop;
  }
  // Ctrl-F3: clear the field.
  if (key == kCtrlF3) {
    ed.text().assign(static_cast<std::size_t>(f.length), ' ');
    st.cursorColumn = f.col;
    RedrawCurrent(ed);
    return ChainOutcome::Loop;
  }
  // Ctrl-F4: copy the whole text.
  if (key == kCtrlF4) {
    clipboard = ed.text();
    return ChainOutcome::Loop;
  }
  // Ctrl-F5: paste, fitted to the field and checked against its class.
  if (key == kCtrlF5) {
    std::string fitted;
    if (FitClipboard(f, fitted)) {
      ed.text() = std::move(fitted);
      RedrawCurrent(ed);
      st.cursorColumn = CharColumn(ed, st.cursorColumn);  // never on a right half
    } else {
      Beep();
    }
    return ChainOutcome::Loop;
  }
  // Ins: overwrite <-> insert, shown by the cursor's shape.
  if (key == kIns) {
    st.insertMode = st.insertMode == 0 ? 1 : 0;
    st.cursorTop = st.insertMode == 1 ? kShapeHalfTop : kShapeThinTop;
    st.cursorBottom = kShapeBottom;
    return ChainOutcome::Loop;
  }
  // Ctrl-F10: on as Enter, which finishes from any field here.
  if (key == kCtrlF10) key = kEnter;
  // Enter in the last field, or Ctrl-F10.
  if (key == kEnter) return ChainOutcome::Finish;
  return ChainOutcome::Loop;
}

}  // namespace morvane::detail
