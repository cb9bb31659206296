// The command keys: one chain of tests on the key code, tried in order.
// Backspace (8) turns into Del (83) and Ctrl-F10 (103) into Enter (13) and
// let the chain run on; every other row that acts ends the chain.
#include "editor_state.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

std::string clipboard;

namespace {

std::size_t TrimmedRightLength(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? 0 : end + 1;
}

std::size_t TrimmedLeftLength(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? 0 : text.size() - start;
}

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
  fitted.resize(static_cast<std::size_t>(f.length), ' ');
  // Text fields take whatever was copied, as typing could not always make it.
  if (f.inputClass != DigitsSpace && f.inputClass != Numeric) return true;
  return std::all_of(fitted.begin(), fitted.end(), [&](char c) {
    return ClassAccepts(f.inputClass, static_cast<unsigned char>(c));
  });
}

}  // namespace

void RedrawCurrent(Editor& ed) {
  const Field& f = ed.current();
  std::string shown = ed.text().substr(0, static_cast<std::size_t>(f.length));
  shown.resize(static_cast<std::size_t>(f.length), ' ');
  LocateCursor(ed, f.row, f.col);
  WriteText(shown);
}

ChainOutcome RunCommandChain(Editor& ed) {
  EditorState& st = ed.state;
  const Field& f = ed.current();
  int& key = st.KeyCode;

  // Backspace: one column left, then on as Del of the character there.
  if (key == kBackspace && st.cursorColumn > f.col) {
    --st.cursorColumn;
    LocateCursor(ed, f.row, st.cursorColumn);
    key = kDel;
  }
  // Right, Ctrl-D, and every stored character.
  if ((key == kRight || key == kCtrlD) && st.cursorColumn < f.last()) {
    ++st.cursorColumn;
    return ChainOutcome::Loop;
  }
  // Left, Ctrl-S.
  if ((key == kLeft || key == kCtrlS) && st.cursorColumn > f.col) {
    --st.cursorColumn;
    return ChainOutcome::Loop;
  }
  // End: just after the last non-blank (the last column when blank or full).
  if (key == kEnd) {
    std::size_t used = TrimmedRightLength(ed.text());
    st.cursorColumn = used == 0 ? f.last() : std::min(f.col + static_cast<int>(used), f.last());
    return ChainOutcome::Loop;
  }
  // Ctrl-End: the last column.
  if (key == kCtrlEnd) {
    st.cursorColumn = f.last();
    return ChainOutcome::Loop;
  }
  // Home: the first non-blank (the first column when blank).
  if (key == kHome) {
    const std::string& text = ed.text();
    st.cursorColumn = TrimmedRightLength(text) == 0
                          ? f.col
                          : std::max(f.col + f.length - static_cast<int>(TrimmedLeftLength(text)),
                                     f.col);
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
    std::string& text = ed.text();
    auto p = static_cast<std::size_t>(ed.offset());
    std::string kept = text.substr(0, std::min(p, text.size()));
    if (text.size() > p + 1) {
      kept += text.substr(p + 1, static_cast<std::size_t>(f.length) - p - 1);
    }
    kept += ' ';
    text = std::move(kept);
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
