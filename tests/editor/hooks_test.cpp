// SPDX-License-Identifier: MIT
// The host's hooks (character checks, the leave check, the enter hook), a
// hook that misuses the editor, the table builder, a terminal paste longer
// than its field, and mouse clicks.
#include "tests/editor/editor_fixture.h"

#include "console/text/unicode.h"
#include "editor/editor_state.h"

#include <algorithm>
#include <stdexcept>

namespace morvane::fixture {
namespace {

using HostHooks = EditorTest;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A field five cells wide at column 11 with Esc unlocked, so columns 11 to 15 are offsets 0 to 4
// in the tests below.
FieldDef Five(int row, std::string text = "", int inputClass = AnyText) {
  return {row, 11, 5, inputClass, 0, std::move(text)};
}

TEST_F(HostHooks, CharacterChecksByClassAndByField) {
  editorSettings.inputClasses[3] = IsHex;
  FieldDef vowels = Five(4);
  vowels.options.accepts = [](char32_t c) { return std::u32string(U"aeiou").find(c) != std::u32string::npos; };
  // A refused character rings once and leaves the text and the cursor alone: 1fgA loses the g and
  // ends at offset 3. The class and the field's own check must both agree, so 10a2 rings for the 0
  // and for the a. A paste from the copy buffer is all or nothing: 12xy into the hex class rings
  // once and puts in not even the 12. Blanks that pad the copied text are not checked, but the one
  // inside "1 f" is.
  const KeyCase cases[] = {
      {"a host class", {Five(2, "", 3)}, Typed("1fgA"), {"1fA  "}, 1, 3, false, 1},
      {"an undefined host class takes any text", {Five(2, "", 4)}, Typed("g+"), {"g+   "}, 1, 2},
      {"a field's own check", {vowels}, Typed("axe"), {"ae   "}, 1, 2, false, 1},
      {"a field's check beside its class", {{4, 11, 5, DigitsSpace, 0, "", {.accepts = [](char32_t c) { return c != U'0'; }}}},
       Typed("10a2"), {"12   "}, 1, 2, false, 2},
      {"a paste the class refuses", {Five(2, "12xy"), Five(4, "", 3)}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"12xy ", "     "}, 2, 0, false, 1},
      {"a paste the class takes, padding aside", {Five(2, "1f"), Five(4, "", 3)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"1f   ", "1f   "}, 2, 0},
      {"an inner blank is a character", {Five(2, "1 f"), Five(4, "", 3)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"1 f  ", "     "}, 2, 0, false, 1},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

// Records every hook call.
struct HookLog {
  std::vector<std::string> calls;
  std::vector<int> refuse;  // fields whose leave check fails
  // The lambdas hold this, so the log must stay alive and in place for as long as EditFields can
  // call them.
  void Install() {
    // The brackets show that the check gets the text without its padding: a five-cell field
    // holding ab logs [ab], while a leading space stays, as in [ c].
    editorSettings.leaveCheck = [this](int field, std::string_view text) {
      calls.push_back("leave " + std::to_string(field) + " [" + std::string(text) + "]");
      return std::find(refuse.begin(), refuse.end(), field) == refuse.end();
    };
    editorSettings.enterHook = [this](int field) { calls.push_back("enter " + std::to_string(field)); };
  }
};

TEST_F(HostHooks, LeaveChecksAndTheEnterHook) {
  struct HookCase {
    const char* name;
    Keys keys;
    std::vector<int> refuse;
    std::vector<std::string> calls;
    int field;
    unsigned long bells;
    EditResult result = EditResult::InputLost;
  };
  // Each list begins with enter 1, since starting a call also enters field 1. A refused leave
  // rings and calls no enter hook. Finishing asks the fields from 1 up and stops at the first
  // refusal: with 2 and 3 refusing, field 3 is not asked and field 2 is entered. When the refusing
  // field is already current, no second enter call follows.
  const HookCase cases[] = {
      {"moving on", {key::Down, key::Down}, {}, {"enter 1", "leave 1 [ab]", "enter 2", "leave 2 []", "enter 3"}, 3, 0},
      {"Down refused", {key::Down}, {1}, {"enter 1", "leave 1 [ab]"}, 1, 1},
      {"Up refused", {key::PgDn, key::Up}, {3}, {"enter 1", "leave 1 [ab]", "enter 3", "leave 3 [ c]"}, 3, 1},
      {"Enter refused", {key::Enter}, {1}, {"enter 1", "leave 1 [ab]"}, 1, 1},
      {"PgDn refused", {key::PgDn}, {1}, {"enter 1", "leave 1 [ab]"}, 1, 1},
      {"PgUp refused", {key::PgDn, key::PgUp}, {3}, {"enter 1", "leave 1 [ab]", "enter 3", "leave 3 [ c]"}, 3, 1},
      {"a key that stays in the field is not checked", {key::Up, key::PgUp, key::Right}, {1}, {"enter 1"}, 1, 0},
      {"Esc is never checked", {key::Esc}, {1}, {"enter 1"}, 1, 0, EditResult::Abandoned},
      {"finishing checks every field in order", {key::CtrlF10}, {},
       {"enter 1", "leave 1 [ab]", "leave 2 []", "leave 3 [ c]"}, 1, 0, EditResult::Finished},
      {"the first field that fails becomes current", {key::CtrlF10}, {2, 3},
       {"enter 1", "leave 1 [ab]", "leave 2 []", "enter 2"}, 2, 1},
      {"Enter in the last field checks them all", {key::PgDn, key::Enter}, {2},
       {"enter 1", "leave 1 [ab]", "enter 3", "leave 1 [ab]", "leave 2 []", "enter 2"}, 2, 1},
      {"the current field failing stays where it is", {key::End, key::CtrlF10}, {1},
       {"enter 1", "leave 1 [ab]"}, 1, 1},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHeadlessConsole();
    HookLog log{{}, c.refuse};
    log.Install();
    std::vector<FieldDef> fields = {Five(2, "ab"), Five(4, ""), Five(6, " c")};
    FieldTable t = MakeTable(fields);
    EXPECT_EQ(RunKeys(t, c.keys), c.result);
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_EQ(Screen().bellCount, c.bells);
    if (c.result == EditResult::InputLost) {
      EXPECT_EQ(Screen().cursorRow, fields[static_cast<std::size_t>(c.field) - 1].row);
    }
  }
}

TEST_F(HostHooks, ARefusingCheckKeepsTheCursorAndItsMessage) {
  // The check moves the cursor to row 25 and changes the colours, and the test expects both back
  // before the next key. Its background 4 is also the field background, so the foreground, 15
  // against 14, is what shows whether the field colours have returned.
  editorSettings.leaveCheck = [](int, std::string_view text) {
    if (!text.empty()) return true;
    Locate(25, 1);
    SetColor(15, 4);
    WriteText("A name is needed");
    return false;
  };
  editorSettings.enterHook = [](int field) {
    Locate(24, 1);
    SetColor(0, 7);
    WriteText(field == 1 ? "Your name" : "Your town");
  };
  std::vector<FieldDef> fields = {Five(2, ""), Five(4, "")};
  FieldTable t = MakeTable(fields);
  // Ctrl-F3 empties the field and puts the cursor at offset 0, so Down meets an empty text and the
  // check refuses. The enter hook has run for field 1 alone by then, which is why row 24 still
  // reads "Your name".
  EXPECT_EQ(RunKeys(t, Join({Typed("ab"), {key::CtrlF3, key::Down}})), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(25, 1, 16), "A name is needed");
  EXPECT_EQ(Screen().RowText(24, 1, 9), "Your name");
  EXPECT_TRUE(CursorAt(fields[0], 0)) << "the cursor stays, in the field colours";
  EXPECT_EQ(Screen().foreground, kFieldFg);
  EXPECT_EQ(Screen().bellCount, 1u);

  OpenHeadlessConsole();
  t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, Join({Typed("ab"), {key::Down}})), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(24, 1, 9), "Your town");
  EXPECT_EQ(Screen().RowText(25, 1, 16), std::string(16, ' '));
}

// The key hook runs once per key, before the key acts: a message the leave
// check drew can be taken down by the next key.
TEST_F(HostHooks, TheKeyHookRunsAsEachKeyArrives) {
  int keys = 0;
  editorSettings.leaveCheck = [](int, std::string_view text) {
    if (!text.empty()) return true;
    Locate(25, 1);
    WriteText("needed");
    return false;
  };
  editorSettings.keyHook = [&keys] {
    ++keys;
    Locate(25, 1);
    WriteText("      ");
  };
  std::vector<FieldDef> fields = {Five(2, ""), Five(4, "")};
  FieldTable t = MakeTable(fields);
  // With one key, the hook blanks the message area first, then Down runs the leave check, which
  // draws over it. The end of the input is no key and adds no call.
  EXPECT_EQ(RunKeys(t, {key::Down}), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(25, 1, 6), "needed") << "drawn after the key's hook";
  EXPECT_EQ(keys, 1);
  OpenHeadlessConsole();
  t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, Join({{key::Down}, Typed("a")})), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(25, 1, 6), "      ") << "the next key takes it down";
  EXPECT_EQ(t.item[1], "a    ");
  EXPECT_EQ(keys, 3) << "one call for each key of both runs";
}

TEST_F(HostHooks, AHookThatMisusesTheEditorFailsSafely) {
  FieldTable t = MakeTable({Five(2, "ab"), Five(4, "cd")});
  // Calling EditFields again from a hook: the inner call touches nothing.
  EditResult inner = EditResult::Finished;
  FieldTable other = MakeTable({Five(8, "inner")});
  // Down enters field 2, and the hook starts a second call while the first is still running. The
  // variable inner starts as Finished, so Abandoned must come from that call. The outer call still
  // gets the x afterwards, so the inner one took no key from the queue.
  editorSettings.enterHook = [&](int field) {
    if (field == 2) inner = EditFields(other);
  };
  EXPECT_EQ(RunKeys(t, {key::Down, "x", key::Enter}), EditResult::Finished);
  EXPECT_EQ(inner, EditResult::Abandoned);
  EXPECT_EQ(other.item[1], "inner");
  EXPECT_EQ(t.item[2], "xd");
  EXPECT_EQ(Screen().RowText(8, 11, 5), "     ") << "the inner call drew nothing";

  // Taking the texts away: the call ends at once.
  OpenHeadlessConsole();
  t = MakeTable({Five(2, "ab"), Five(4, "cd")});
  editorSettings.enterHook = {};
  // The check says yes, yet the call cannot go on without the texts it edits: it ends as
  // Abandoned, and the x has no text to go into.
  editorSettings.leaveCheck = [&](int, std::string_view) {
    t.item.clear();
    return true;
  };
  EXPECT_EQ(RunKeys(t, {key::Down, "x"}), EditResult::Abandoned);
  EXPECT_TRUE(t.item.empty());

  // Changing the settings from inside a hook counts from the next call.
  OpenHeadlessConsole();
  t = MakeTable({Five(2, "ab"), Five(4, "cd")});
  int calls = 0;
  // Clearing editorSettings.leaveCheck here does not reach the running call, which goes on with
  // the hooks it started with: Down and Up each call the check, giving 2. Reading the setting anew
  // for each leave would give 1.
  editorSettings.leaveCheck = [&](int, std::string_view) {
    ++calls;
    editorSettings.leaveCheck = {};
    return true;
  };
  EXPECT_EQ(RunKeys(t, {key::Down, key::Up, key::Esc}), EditResult::Abandoned);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(editorSettings.leaveCheck);

  // A hook that throws: the exception reaches the host, and the editor is
  // free for the next call.
  OpenHeadlessConsole();
  // The throw comes on entering field 1. Had the editor stayed marked as running, the last call
  // below would return Abandoned, as the nested call above did.
  editorSettings.enterHook = [](int) { throw std::runtime_error("host"); };
  t = MakeTable({Five(2, "ab")});
  EXPECT_THROW(RunKeys(t, {key::Enter}), std::runtime_error);
  editorSettings.enterHook = {};
  OpenHeadlessConsole();
  EXPECT_EQ(RunKeys(t, {key::Enter}), EditResult::Finished);
}

// Hooks that change texts behind the editor's back: after every hook the
// editor fits every text to its field again, as on entry, so no key, no
// clean-up and no drawing reads or writes past a text, whatever its kind.
TEST_F(HostHooks, AHookThatChangesTextsNeverBreaksTheEditor) {
  struct Change {
    const char* name;
    void (*apply)(std::string&);
  };
  // The swap hands the old contents to a temporary that dies at once, so a pointer or view kept
  // across a hook would no longer lead to the text. The last change leaves two bytes of a
  // three-byte UTF-8 character, which the UTF-8 mode must not hand back.
  const Change changes[] = {
      {"swapped for an empty string", [](std::string& s) { std::string().swap(s); }},
      {"cleared", [](std::string& s) { s.clear(); }},
      {"cut to one byte", [](std::string& s) { s.resize(std::min<std::size_t>(s.size(), 1)); }},
      {"made longer than its field", [](std::string& s) { s += std::string(90, '7'); }},
      {"cut inside a character", [](std::string& s) { s = "\xe6\x9d"; }},
  };
  struct Kind {
    const char* name;
    FieldOptions options;
    int inputClass = AnyText;
  };
  // The accepts entry here cannot reach the table, which is built later for each run; it marks the
  // kind and is replaced below.
  const Kind kinds[] = {
      {"plain", {}},
      {"hidden", {.hidden = true}},
      {"upper-case", {.upperCase = true}},
      {"a template", {.pattern = "99/99"}},
      {"a template beyond ASCII", {.pattern = "9\u00b09\u677199"}},
      {"a hidden template", {.hidden = true, .pattern = "99-99"}},
      {"a field's own check", {.accepts = [](char32_t c) { return c != U'#'; }}},
      {"a host class", {}, 3},
      {"digits", {}, DigitsSpace},
      {"read-only", {.readOnly = true}},
  };
  // Into field 2, its text changed on entering, typed into, edited, its
  // leave check refusing once (and changing the text again), pasted into,
  // and finished with every check changing every text.
  const Keys keys = {key::Down, "1", key::Del, key::Backspace, key::End, "2", key::Home, key::CtrlF3, "3",
                     key::Up, "4", key::Ins, "5", key::CtrlF4, key::CtrlF5, key::Right, key::CtrlEnd, "6",
                     key::CtrlF10};
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    for (const Kind& kind : kinds) {
      for (const Change& change : changes) {
        SCOPED_TRACE(std::string(mode == TextMode::Utf8 ? "UTF-8, " : "PC, ") + kind.name + ", " + change.name);
        SetTextMode(mode);
        OpenHeadlessConsole();
        FieldTable t = MakeTable({Five(2, "abc"), {4, 11, 6, kind.inputClass, 0, "12", kind.options}});
        // This check changes the text of field 1 while a key goes into field 2; the field's own
        // check further down changes the very text being typed into. It matters for the kind whose
        // class is 3.
        editorSettings.inputClasses[3] = [&](char32_t c) {
          change.apply(t.item[1]);
          return c != U'#';
        };
        if (kind.options.accepts) {
          t.options[2].accepts = [&](char32_t c) {
            change.apply(t.item[2]);
            return c != U'#';
          };
        }
        editorSettings.enterHook = [&](int) { change.apply(t.item[2]); };
        int refusals = 1;
        editorSettings.leaveCheck = [&](int field, std::string_view) {
          change.apply(t.item[field]);
          // Field 1 passes and leaves the counter alone, as || stops early. For field 2 the first
          // call sees 1 and refuses, the next sees 0 and passes, so the final Ctrl-F10 can finish.
          return field != 2 || refusals-- <= 0;
        };
        EXPECT_EQ(RunKeys(t, keys), EditResult::Finished);
        for (int n = 1; n <= 2; ++n) {
          const std::string& text = t.item[static_cast<std::size_t>(n)];
          EXPECT_LE(text.size(), 24u) << "field " << n;  // at most 6 cells of 4 bytes
          EXPECT_TRUE(text.empty() || text.back() != ' ') << "field " << n;
          if (mode == TextMode::Utf8) {
            EXPECT_EQ(detail::ValidUtf8(text), text) << "field " << n;
          }
        }
        // The hooks hold references to t, refusals and change, which end with this pass, so they
        // are dropped before then.
        editorSettings = EditorSettings{};
      }
    }
  }
  SetTextMode(TextMode::PcCodePage);

  // Emptied by the enter hook, a template takes what is typed next.
  OpenHeadlessConsole();
  FieldDef date{4, 11, 5, AnyText, 0, "31/12", {.pattern = "99/99"}};
  FieldTable t = MakeTable({Five(2), date});
  // Fitting the text again after the hook turns the empty string into the blank template, slash in
  // place. Typing 12 fills the first two slots, and the cursor skips the slash at offset 2 to land
  // on 3.
  editorSettings.enterHook = [&](int field) {
    if (field == 2) std::string().swap(t.item[2]);
  };
  EXPECT_EQ(RunKeys(t, Join({{key::Down}, Typed("12")})), EditResult::InputLost);
  EXPECT_EQ(t.item[2], "12/  ");
  EXPECT_EQ(Screen().RowText(4, 11, 5), "12/  ");
  EXPECT_TRUE(CursorAt(date, 3));

  // A character check that draws, or empties another field's text: the
  // character still lands at the cursor, in the field colours.
  OpenHeadlessConsole();
  editorSettings = EditorSettings{};
  FieldDef checked = Five(2);
  // The check runs while a typed character is on its way into field 1, and leaves the cursor in
  // row 25 and the colours at 1 on 2. It captures t by reference, so it sees the fields assigned
  // to t just before the run.
  checked.options.accepts = [&](char32_t) {
    SetColor(1, 2);
    Locate(25, 1);
    WriteText("checked");
    t.item[2].clear();
    return true;
  };
  t = MakeTable({checked, Five(4, "other")});
  EXPECT_EQ(RunKeys(t, Typed("ab")), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "ab   ");
  EXPECT_TRUE(FieldShows(checked, "ab"));
  // The emptied text is padded to its five cells again and those cells are drawn blank, though the
  // cursor never went there.
  EXPECT_EQ(t.item[2], "     ");
  EXPECT_TRUE(FieldShows(Five(4), ""));
  EXPECT_EQ(Screen().RowText(25, 1, 7), "checked");
}

TEST_F(HostHooks, TheBuilderNumbersFieldsAndSizesEveryTable) {
  FieldTable t;
  EXPECT_EQ(t.Add(2, 11, 5), 1);
  EXPECT_EQ(t.Add(4, 11, 8, DigitsSpace, "12", {}, 1), 2);
  EXPECT_EQ(t.options.size(), 3u) << "options sized like the rest, for a plain field too";
  t.options[2].upperCase = false;
  EXPECT_EQ(t.Add(6, 11, 4, AnyText, "", {.hidden = true}), 3);
  EXPECT_EQ(t.count, 3);
  for (std::size_t size : {t.row.size(), t.col.size(), t.length.size(), t.inputClass.size(),
                           t.escLocked.size(), t.item.size(), t.options.size()}) {
    EXPECT_EQ(size, 4u);
  }
  EXPECT_EQ(t.row[2], 4);
  EXPECT_EQ(t.length[2], 8);
  EXPECT_EQ(t.inputClass[2], DigitsSpace);
  EXPECT_EQ(t.escLocked[2], 1);
  EXPECT_EQ(t.item[2], "12");
  EXPECT_TRUE(t.options[3].hidden);
  EXPECT_FALSE(t.options[2].hidden);
  // End goes behind the last character, so 3 after 12 gives 123, where Ctrl-End would go to the
  // last cell. The hidden field shows one star per character while its text comes back as typed.
  EXPECT_EQ(RunKeys(t, Join({{key::Down, key::End}, Typed("3"), {key::Down}, Typed("pw"), {key::Enter}})),
            EditResult::Finished);
  EXPECT_EQ(t.item[2], "123");
  EXPECT_EQ(t.item[3], "pw");
  EXPECT_EQ(Screen().RowText(6, 11, 4), "**  ");
}

TEST_F(HostHooks, TheBuilderRefusesAFieldPastTheLimitAndKeepsTheTable) {
  FieldTable t;
  // ASSERT stops at the first wrong number rather than reporting thousands. The limit of 32767 is
  // the largest value a signed 16-bit count can hold.
  for (int n = 1; n <= 32767; ++n) ASSERT_EQ(t.Add(1 + n % 25, 1, 1), n);
  EXPECT_EQ(t.Add(3, 3, 3, DigitsSpace, "lost"), 0);
  EXPECT_EQ(t.count, 32767);
  // Slot 0 and 32767 fields make 32768 entries. Checking each table shows that the refused Add did
  // not grow some and leave others; the last row is still 1 + 17 = 18.
  for (std::size_t size : {t.row.size(), t.col.size(), t.length.size(), t.inputClass.size(),
                           t.escLocked.size(), t.item.size(), t.options.size()}) {
    EXPECT_EQ(size, 32768u);
  }
  EXPECT_EQ(t.row[32767], 1 + 32767 % 25);
  EXPECT_EQ(t.item[32767], "");
}

// A terminal paste between bracketed-paste markers.
std::string Pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

TEST_F(HostHooks, APasteLongerThanTheRoomLeftFillsTheFieldAndDropsTheRest) {
  struct PasteCase {
    const char* name;
    FieldDef field;
    std::string before;  // terminal bytes typed first
    std::string pasted;
    std::string after;   // terminal bytes typed after
    std::string text;
    int offset;
    unsigned long bells;
  };
  const std::string many(2000, 'z');
  // Pasting 12345678 at offset 1 leaves a1234, drops 5678 and rings once for the lot. The cursor
  // rests on the last cell, offset 4, even when the paste fits exactly, so the bell and not the
  // offset tells the two apart. In insert mode the pasted text pushes bcde off the end. An x typed
  // after the paste overwrites the last cell without another bell. Characters the class refuses
  // are counted one by one: 1a2b rings twice.
  const PasteCase cases[] = {
      {"overwrite fills from the cursor", Five(2, "abcde"), "\x1b[C", "12345678", "", "a1234", 4, 1},
      {"a paste that fits rings nothing", Five(2, "abcde"), "", "123", "", "123de", 3, 0},
      {"exactly the room left rings nothing", Five(2, ""), "", "12345", "", "12345", 4, 0},
      {"insert mode cuts at the field's end", Five(2, "abcde"), "\x1b[C\x1b[2~", "123456", "", "a1234", 4, 1},
      {"a long paste, one bell", {2, 11, 55, AnyText, 0, ""}, "", many + "END", "", std::string(55, 'z'), 54, 1},
      {"a typed key after the paste types again", Five(2, ""), "", "123456", "x", "1234x", 4, 1},
      {"refused pasted characters ring each", Five(2, "", DigitsSpace), "", "1a2b", "", "12   ", 2, 2},
      {"a template's slots", {2, 11, 5, AnyText, 0, "", {.pattern = "99-99"}}, "", "123456", "", "12-34", 4, 1},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHeadlessConsole();
    detail::clipboard.clear();
    FieldTable t = MakeTable({c.field});
    FeedKeyBytes(c.before + Pasted(c.pasted) + c.after);
    EXPECT_EQ(EditFields(t), EditResult::InputLost);
    EXPECT_EQ(t.item[1], c.text);
    EXPECT_TRUE(FieldShows(c.field, c.text));
    EXPECT_EQ(Screen().cursorCol, c.field.col + c.offset);
    EXPECT_EQ(Screen().bellCount, c.bells);
  }
  // Typed, not pasted, the last cell keeps changing as it always has.
  OpenHeadlessConsole();
  FieldTable t = MakeTable({Five(2, "")});
  FeedKeyBytes("123456");
  EXPECT_EQ(EditFields(t), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "12346");
  EXPECT_EQ(Screen().bellCount, 0u);
}

TEST_F(HostHooks, AClickChoosesAFieldAndACell) {
  FieldDef date{6, 11, 10, AnyText, 0, "", {.pattern = "99/99/9999"}};
  FieldDef fixed{8, 11, 5, AnyText, 0, "ro", {.readOnly = true}};
  std::vector<FieldDef> fields = {Five(2, "abc"), Five(4, "defgh"), date, fixed};
  struct ClickCase {
    const char* name;
    Keys keys;
    int field;
    int offset;
    std::vector<std::string> calls = {};
    unsigned long bells = 0;
  };
  // MouseClickKey takes the row, then the column: (4, 14) is field 2 at offset 14 - 11 = 3. Column
  // 16 is one past the end of field 1. In the date, column 13 is the slash at offset 2; the slots
  // at 1 and 3 are equally near, and the left one is taken. A click on the read-only field is
  // dropped before any leave check runs.
  const ClickCase cases[] = {
      {"a click on a cell of another field", {MouseClickKey(4, 14)}, 2, 3,
       {"enter 1", "leave 1 [abc]", "enter 2"}},
      {"a click in the current field", {MouseClickKey(2, 15)}, 1, 4, {"enter 1"}},
      {"a click off every field", {key::Right, MouseClickKey(3, 12), MouseClickKey(2, 16)}, 1, 1, {"enter 1"}},
      {"a click on a read-only field", {MouseClickKey(8, 12)}, 1, 0, {"enter 1"}},
      {"a template's fixed cell: the nearest slot", {MouseClickKey(6, 13)}, 3, 1,
       {"enter 1", "leave 1 [abc]", "enter 3"}},
      {"the leave check applies", {MouseClickKey(4, 12)}, 1, 0, {"enter 1", "leave 1 [abc]"}, 1},
      {"then typing goes to the clicked cell", {MouseClickKey(4, 12), "X"}, 2, 2,
       {"enter 1", "leave 1 [abc]", "enter 2"}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHeadlessConsole();
    editorSettings.mouse = true;
    // The refusing check is chosen by the case's name, so renaming that case means changing this
    // text too.
    HookLog log{{}, std::string(c.name) == "the leave check applies" ? std::vector<int>{1} : std::vector<int>{}};
    log.Install();
    FieldTable t = MakeTable(fields);
    EXPECT_EQ(RunKeys(t, c.keys), EditResult::InputLost);
    EXPECT_TRUE(CursorAt(fields[static_cast<std::size_t>(c.field) - 1], c.offset));
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_EQ(Screen().bellCount, c.bells);
  }
  EXPECT_EQ(editorSettings.mouse, true);

  // With the setting off a click is no key at all.
  OpenHeadlessConsole();
  // This clears the hooks along with mouse, since they point to the log of a case that has ended.
  editorSettings = EditorSettings{};
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {MouseClickKey(4, 14), MouseClickKey(2, 77)}), EditResult::InputLost);
  EXPECT_TRUE(CursorAt(fields[0], 0));
}

TEST_F(HostHooks, ClicksFedAsTerminalBytesNeedOnlyTheEditorsSetting) {
  std::vector<FieldDef> fields = {Five(2, "abc"), Five(4, "defgh")};
  // The bytes give the column first, the other way round from MouseClickKey.
  const std::string click = "\x1b[<0;14;4M";  // column 14, row 4: field 2, offset 3
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "editorSettings.mouse on" : "off");
    OpenHeadlessConsole();
    editorSettings.mouse = mouse;
    FieldTable t = MakeTable(fields);
    FeedKeyBytes(click + "x");
    EXPECT_EQ(EditFields(t), EditResult::InputLost);
    // With the setting on, the click moves to field 2 and x replaces its g; with it off, the
    // report is skipped and x lands at the start of field 1.
    EXPECT_EQ(t.item[mouse ? 2 : 1], mouse ? "defxh" : "xbc  ");
  }
  // Outside the editor, with reporting off, a report is still no key.
  OpenHeadlessConsole();
  FeedKeyBytes(click + "x");
  EXPECT_EQ(WaitKey(), "x");
}

}  // namespace
}  // namespace morvane::fixture
