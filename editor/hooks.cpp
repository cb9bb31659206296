// SPDX-License-Identifier: MIT
// The host's hooks as the editor calls them (the leave check, the enter
// hook), the checks on finishing, and a mouse click choosing a field.
#include "editor_state.h"

#include "console/keyboard.h"

#include <morvane/console.h>

#include <cstdlib>

namespace morvane::detail {

namespace {

// The text a check sees: as it stands, trailing blanks (and NULs) left out.
std::string_view CheckedText(const std::string& text) {
  std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return std::string_view(text).substr(0, end == std::string::npos ? 0 : end + 1);
}

// A hook may not take a field out of the text table; if it did, the call
// ends at once rather than touch a text that is gone.
bool TableIntact(Editor& ed) {
  if (ed.item.size() <= static_cast<std::size_t>(ed.count)) ed.misused = true;
  return !ed.misused;
}

// A hook is the host's work, which may take its time: the keyboard is the
// program's while it runs, watched as between any two key reads, so that a
// typed Ctrl-C acts at once.
struct HostWork {
  HostWork() { KeepKeyboard(false); }
  ~HostWork() { KeepKeyboard(true); }
  HostWork(const HostWork&) = delete;
  HostWork& operator=(const HostWork&) = delete;
};

// The leave check of field `field`, the texts left as the check left them.
bool RunLeaveCheck(Editor& ed, int field) {
  if (!ed.settings.leaveCheck || ed.fields[field].readOnly) return true;
  HostWork work;
  bool allowed = ed.settings.leaveCheck(field, CheckedText(ed.item[field]));
  return TableIntact(ed) && allowed;
}

// The column nearest `column` where the cursor may stand in `f` (the left
// one of two as near).
int NearestColumn(const Field& f, int column) {
  if (f.IsChoice()) return f.col;  // a choice field's cursor stays there
  if (!f.IsTemplate()) return column;
  int best = f.FirstColumn();
  for (int at : f.slots) {
    if (std::abs(f.col + at - column) < std::abs(best - column)) best = f.col + at;
  }
  return best;
}

}  // namespace

bool AfterHook(Editor& ed) {
  if (!TableIntact(ed)) return false;
  RefitTexts(ed);
  // The hook, or the redrawing, may have drawn elsewhere: what the key goes
  // on to write belongs at the cursor, in the field colours.
  SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
  Locate(ed.current().row, ed.state.cursorColumn);
  return true;
}

bool LeaveAllowed(Editor& ed, int field) {
  if (!ed.settings.leaveCheck || ed.fields[field].readOnly) return true;
  bool allowed = RunLeaveCheck(ed, field);
  return AfterHook(ed) && allowed;
}

void MakeCurrent(Editor& ed, int field, int column) {
  ed.state.currentField = field;
  ed.state.cursorColumn = CharColumn(ed, column);  // never a wide character's right half
  if (ed.settings.enterHook) {
    {
      HostWork work;
      ed.settings.enterHook(field);
    }
    AfterHook(ed);
  }
}

void CallKeyHook(Editor& ed) {
  if (!ed.settings.keyHook) return;
  {
    HostWork work;
    ed.settings.keyHook();
  }
  AfterHook(ed);
}

bool FinishAllowed(Editor& ed) {
  if (!ed.settings.leaveCheck) return true;
  // Every check first, then one re-fitting for all they changed.
  int failed = 0;
  for (int n = 1; n <= ed.count && failed == 0 && !ed.misused; ++n) {
    if (!RunLeaveCheck(ed, n)) failed = n;
  }
  if (!AfterHook(ed)) return false;
  if (failed == 0) return true;
  Beep();
  if (failed != ed.state.currentField) MakeCurrent(ed, failed, ed.fields[failed].FirstColumn());
  return false;
}

void ClickAt(Editor& ed, const MouseClick& click) {
  // Where fields overlap, the one drawn last shows, and takes the click.
  for (int n = ed.count; n >= 1; --n) {
    const Field& f = ed.fields[n];
    if (f.readOnly || f.row != click.row || click.col < f.col || click.col > f.last()) continue;
    // A click on a cell places the cursor for editing the text there.
    if (n == ed.state.currentField) {
      ed.state.cursorColumn = CharColumn(ed, NearestColumn(f, click.col));
      ed.replacesText[n] = false;
    } else if (!LeaveAllowed(ed, ed.state.currentField)) {
      if (!ed.misused) Beep();
    } else {
      ed.replacesText[n] = false;
      MakeCurrent(ed, n, NearestColumn(f, click.col));
    }
    return;
  }
}

}  // namespace morvane::detail
