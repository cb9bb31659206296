// EditFields: entry (normalise and draw every field), the key loop, and the
// two ways editing ends.
#include "editor_state.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane {

ScreenColors screenColors;
EditorSettings editorSettings;

namespace detail {

namespace {

// The fields the tables really describe, moved onto the screen.
std::vector<Field> UsableFields(const std::vector<std::int16_t>& row,
                                const std::vector<std::int16_t>& col, int count,
                                const std::vector<std::int16_t>& escLocked,
                                const std::vector<std::string>& item,
                                const std::vector<std::int16_t>& length,
                                const std::vector<std::int16_t>& inputClass) {
  std::size_t smallest = std::min({row.size(), col.size(), escLocked.size(), item.size(),
                                   length.size(), inputClass.size()});
  int usable = std::min<long long>(count, static_cast<long long>(smallest) - 1);
  std::vector<Field> fields(static_cast<std::size_t>(std::max(usable, 0)) + 1);
  for (int n = 1; n <= usable; ++n) {
    Field& f = fields[n];
    f.row = std::clamp<int>(row[n], 1, kScreenRows);
    f.col = std::clamp<int>(col[n], 1, kScreenCols);
    f.length = std::clamp<int>(length[n], 1, kScreenCols + 1 - f.col);
    f.inputClass = inputClass[n];
    f.escLocked = escLocked[n] == 1;
  }
  return fields;
}

// Every text becomes exactly as long as its field.
void PreparePass(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    ed.item[n].resize(static_cast<std::size_t>(ed.fields[n].length), ' ');
  }
}

// Draws every field one cell at a time, in the field colours.
void DrawFields(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    const Field& f = ed.fields[n];
    for (int j = 1; j <= f.length; ++j) {
      SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
      Locate(f.row, f.col + j - 1);
      WriteText(std::string_view(&ed.item[n][j - 1], 1));
    }
  }
}

// NULs become spaces and trailing spaces go; leading and inner spaces stay.
void FinishPass(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    std::string& text = ed.item[n];
    std::replace(text.begin(), text.end(), '\0', ' ');
    text.erase(text.find_last_not_of(' ') + 1);
  }
  Locate(std::nullopt, std::nullopt, 0);
}

constexpr bool IsPrintable(int code) { return code >= 32 && code <= 126; }

EditResult RunEditor(Editor& ed) {
  Locate(std::nullopt, std::nullopt, 0);
  EditorState& st = ed.state;
  st = EditorState{};
  PreparePass(ed);
  st.currentField = 1;
  DrawFields(ed);
  st.cursorColumn = ed.fields[1].col;

  bool placeCursor = true;
  for (;;) {
    if (placeCursor) {
      SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
      Locate(ed.current().row, st.cursorColumn, 1, st.cursorTop, st.cursorBottom);
    }
    placeCursor = true;

    // Sleeps until a key, a signal, a resize or input loss: no wake-ups
    // while idle.
    std::string key = WaitKey();
    if (key.empty()) return EditResult::InputLost;
    st.KeyCode = static_cast<unsigned char>(key.front());

    if (st.KeyCode == kEsc) {
      if (!ed.current().escLocked) return EditResult::Abandoned;
      Beep();
      continue;  // 27 is no command: back to the loop top
    }
    if (IsPrintable(st.KeyCode)) {
      if (!EnterCharacter(ed, static_cast<unsigned char>(st.KeyCode))) {
        placeCursor = false;  // refused: wait for the next key at once
        continue;
      }
      st.KeyCode = kRight;
    } else if (st.KeyCode == 0) {
      st.KeyCode = static_cast<unsigned char>(key.back());  // the scan code
    }
    if (RunCommandChain(ed) == ChainOutcome::Finish) {
      FinishPass(ed);
      return EditResult::Finished;
    }
  }
}

}  // namespace

}  // namespace detail

EditResult EditFields(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                      const std::int16_t& count, const std::vector<std::int16_t>& escLocked,
                      std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                      const std::vector<std::int16_t>& inputClass) {
  detail::Editor ed{detail::UsableFields(row, col, count, escLocked, item, length, inputClass),
                    item, 0, {}};
  ed.count = static_cast<int>(ed.fields.size()) - 1;
  if (ed.count < 1) return EditResult::Finished;
  return detail::RunEditor(ed);
}

EditResult EditFields(FieldTable& t) {
  return EditFields(t.row, t.col, t.count, t.escLocked, t.item, t.length, t.inputClass);
}

}  // namespace morvane
