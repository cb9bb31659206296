// EditFields: entry (normalise and draw every field), the key loop, and the
// two ways editing ends.
#include "editor_state.h"
#include "field_text.h"

#include "console/text_mode.h"
#include "console/unicode.h"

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

// Every text becomes exactly as long as its field. In the UTF-8 mode a
// text is first made well-formed and composed (NFC), and cut only between
// characters.
void PreparePass(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    auto length = static_cast<std::size_t>(ed.fields[n].length);
    if (!Utf8Mode()) {
      ed.item[n].resize(length, ' ');
      continue;
    }
    Cells cells = CellsOf(ToNfc(ed.item[n]));
    FitCells(cells, length);
    ed.item[n] = TextOf(cells);
  }
}

// Draws every field one cell at a time, in the field colours (a wide
// character from its first cell).
void DrawFields(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    const Field& f = ed.fields[n];
    ReadCells(ed.item[n], [&](const auto& cells) {
      for (int j = 1; j <= f.length; ++j) {
        auto at = static_cast<std::size_t>(j - 1);
        if (IsRightHalf(cells, at)) continue;
        SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
        Locate(f.row, f.col + j - 1);
        WriteText(ShownText(cells.substr(at, 1)));
      }
      return 0;
    });
  }
}

// The character a UTF-8 mode key string stands for, or 0 when it is not
// one well-formed character (such a key has no meaning).
char32_t Utf8KeyChar(const std::string& key) {
  Utf8Char ch = ReadUtf8Char(key);
  return ch.valid && ch.length == key.size() && ch.codePoint != 0 ? ch.codePoint : 0;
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

    std::string key = PollKey();
    while (key.empty()) {
      if (InputLost()) return EditResult::InputLost;
      key = PollKey();
    }
    st.KeyCode = static_cast<unsigned char>(key.front());
    int stored = ed.lastStored;  // only the next key may build on it
    ed.lastStored = -1;

    if (st.KeyCode == kEsc) {
      if (!ed.current().escLocked) return EditResult::Abandoned;
      Beep();
      continue;  // 27 is no command: back to the loop top
    }
    // A character typed in the UTF-8 mode: a key string of its bytes.
    char32_t typed = IsPrintable(st.KeyCode) ? static_cast<char32_t>(st.KeyCode) : 0;
    if (Utf8Mode() && st.KeyCode >= 0x80) {
      typed = Utf8KeyChar(key);
      if (typed == 0) continue;  // not a character: a key without meaning
    }
    if (typed != 0) {
      ed.lastStored = stored;
      CharOutcome outcome = EnterCharacter(ed, typed);
      if (outcome == CharOutcome::Refused) {
        placeCursor = false;  // refused: wait for the next key at once
        continue;
      }
      if (outcome == CharOutcome::Composed) continue;  // the cursor stays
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
