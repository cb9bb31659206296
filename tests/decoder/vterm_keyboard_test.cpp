// SPDX-License-Identifier: MIT
// Every key and modifier combination as libvterm's own keyboard encoder
// sends it, decoded to the PC key string.
//
// libvterm stands in for the xterm family here: xterm's CSI/SS3 forms for
// the cursor, editing and function keys, CSI u for modified Enter, Tab,
// Backspace and Esc, and ESC + key for Alt.
#include <gtest/gtest.h>
#include <vterm.h>

#include <optional>
#include <span>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

constexpr int kAllModifiers = VTERM_MOD_SHIFT | VTERM_MOD_ALT | VTERM_MOD_CTRL;

std::string ModifierName(int mods) {
  std::string name;
  if (mods & VTERM_MOD_CTRL) name += "Ctrl+";
  if (mods & VTERM_MOD_ALT) name += "Alt+";
  if (mods & VTERM_MOD_SHIFT) name += "Shift+";
  return name;
}

// A libvterm terminal used only for its keyboard output.
struct VTermKeyboard {
  VTerm* vt = vterm_new(25, 80);

  VTermKeyboard() {
    vterm_set_utf8(vt, 1);
    vterm_state_reset(vterm_obtain_state(vt), 1);
  }
  ~VTermKeyboard() { vterm_free(vt); }
  VTermKeyboard(const VTermKeyboard&) = delete;
  VTermKeyboard& operator=(const VTermKeyboard&) = delete;

  // Sets a mode as the program would, by sending its sequence to the terminal.
  void Send(std::string_view sequence) {
    vterm_input_write(vt, sequence.data(), sequence.size());
    Output();  // nothing is expected back
  }
  std::string Output() {
    std::string bytes;
    char buffer[64];
    while (std::size_t n = vterm_output_read(vt, buffer, sizeof buffer)) bytes.append(buffer, n);
    return bytes;
  }
  std::string Key(VTermKey key, int mods) {
    vterm_keyboard_key(vt, key, static_cast<VTermModifier>(mods));
    return Output();
  }
  std::string Char(char32_t ch, int mods) {
    vterm_keyboard_unichar(vt, ch, static_cast<VTermModifier>(mods));
    return Output();
  }
};

// The PC key for each single modifier; combinations follow the precedence
// Alt > Ctrl > Shift. kNoKey: the bytes must make no key at all.
struct Expected {
  std::string plain, shift, ctrl, alt;

  const std::string& For(int mods) const {
    if (mods & VTERM_MOD_ALT) return alt;
    if (mods & VTERM_MOD_CTRL) return ctrl;
    if (mods & VTERM_MOD_SHIFT) return shift;
    return plain;
  }
};

struct KeyRow {
  VTermKey key;
  const char* name;
  Expected expected;
};

// Decodes the bytes as the console would (settling at the end, since a
// lone Esc or Alt-[ is told apart only by the wait).
void ExpectDecodes(const std::string& label, const std::string& bytes, const std::string& want) {
  Decoded decoded = DecodeAll(bytes);
  std::vector<std::string> wanted;
  if (!want.empty()) wanted.push_back(want);
  EXPECT_EQ(decoded.keys, wanted) << label << " sent " << Shown(bytes) << ": got "
                                  << Names(decoded.keys) << ", want " << Names(wanted);
}

void ExpectKeyRows(VTermKeyboard& keyboard, std::span<const KeyRow> rows, const std::string& mode) {
  for (const KeyRow& row : rows) {
    for (int mods = 0; mods <= kAllModifiers; ++mods) {
      std::string label = mode + ModifierName(mods) + row.name;
      ExpectDecodes(label, keyboard.Key(row.key, mods), row.expected.For(mods));
    }
  }
}

std::vector<KeyRow> CursorEditingAndFunctionKeys() {
  std::vector<KeyRow> rows = {
      {VTERM_KEY_ENTER, "Enter", {B(13), B(13), B(10), N(28)}},
      {VTERM_KEY_TAB, "Tab", {B(9), N(15), N(148), N(165)}},
      {VTERM_KEY_BACKSPACE, "Backspace", {B(8), B(8), B(8), N(14)}},
      {VTERM_KEY_ESCAPE, "Esc", {B(27), B(27), B(27), N(1)}},
      {VTERM_KEY_UP, "Up", {N(72), N(72), N(141), N(152)}},
      {VTERM_KEY_DOWN, "Down", {N(80), N(80), N(145), N(160)}},
      {VTERM_KEY_LEFT, "Left", {N(75), N(75), N(115), N(155)}},
      {VTERM_KEY_RIGHT, "Right", {N(77), N(77), N(116), N(157)}},
      {VTERM_KEY_INS, "Ins", {N(82), N(82), N(146), N(162)}},
      {VTERM_KEY_DEL, "Del", {N(83), N(83), N(147), N(163)}},
      {VTERM_KEY_HOME, "Home", {N(71), N(71), N(119), N(151)}},
      {VTERM_KEY_END, "End", {N(79), N(79), N(117), N(159)}},
      {VTERM_KEY_PAGEUP, "PgUp", {N(73), N(73), N(132), N(153)}},
      {VTERM_KEY_PAGEDOWN, "PgDn", {N(81), N(81), N(118), N(161)}},
  };
  static const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                               "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int n = 1; n <= 10; ++n) {
    rows.push_back({static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), kFunctionNames[n - 1],
                    {N(58 + n), N(83 + n), N(93 + n), N(103 + n)}});
  }
  rows.push_back({static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)), "F11",
                  {N(133), N(135), N(137), N(139)}});
  rows.push_back({static_cast<VTermKey>(VTERM_KEY_FUNCTION(12)), "F12",
                  {N(134), N(136), N(138), N(140)}});
  return rows;
}

// The keypad gives what its keys are labelled with, in both keypad modes.
// Ctrl-2 and Ctrl-6 keep their PC meanings (NUL, 30) and Ctrl-- is 31.
std::vector<KeyRow> KeypadKeys() {
  std::vector<KeyRow> rows;
  static const char* const kDigitNames[] = {"KP0", "KP1", "KP2", "KP3", "KP4",
                                            "KP5", "KP6", "KP7", "KP8", "KP9"};
  for (int digit = 0; digit <= 9; ++digit) {
    std::string ch = B('0' + digit);
    std::string ctrl = digit == 2 ? N(3) : digit == 6 ? B(30) : ch;
    rows.push_back({static_cast<VTermKey>(VTERM_KEY_KP_0 + digit), kDigitNames[digit],
                    {ch, ch, ctrl, N(digit == 0 ? 129 : 119 + digit)}});
  }
  rows.push_back({VTERM_KEY_KP_MULT, "KP*", {B('*'), B('*'), B('*'), kNoKey}});
  rows.push_back({VTERM_KEY_KP_PLUS, "KP+", {B('+'), B('+'), B('+'), kNoKey}});
  rows.push_back({VTERM_KEY_KP_COMMA, "KP,", {B(','), B(','), B(','), N(51)}});
  rows.push_back({VTERM_KEY_KP_MINUS, "KP-", {B('-'), B('-'), B(31), N(130)}});
  rows.push_back({VTERM_KEY_KP_PERIOD, "KP.", {B('.'), B('.'), B('.'), N(52)}});
  rows.push_back({VTERM_KEY_KP_DIVIDE, "KP/", {B('/'), B('/'), B('/'), N(53)}});
  rows.push_back({VTERM_KEY_KP_EQUAL, "KP=", {B('='), B('='), B('='), N(131)}});
  return rows;
}

TEST(VTermKeyboard, CursorEditingAndFunctionKeysInNormalMode) {
  VTermKeyboard keyboard;
  ExpectKeyRows(keyboard, CursorEditingAndFunctionKeys(), "");
}

TEST(VTermKeyboard, CursorEditingAndFunctionKeysInApplicationCursorMode) {
  VTermKeyboard keyboard;
  keyboard.Send("\x1b[?1h");
  ASSERT_EQ(keyboard.Key(VTERM_KEY_UP, 0), Ss3("A"));
  ExpectKeyRows(keyboard, CursorEditingAndFunctionKeys(), "DECCKM ");
}

TEST(VTermKeyboard, KeypadInNumericMode) {
  VTermKeyboard keyboard;
  ExpectKeyRows(keyboard, KeypadKeys(), "");
  // libvterm sends keypad Enter as LF here, which stays LF (the PC's Ctrl-Enter).
  const KeyRow enter[] = {{VTERM_KEY_KP_ENTER, "KPEnter", {B(10), B(10), B(10), N(28)}}};
  ExpectKeyRows(keyboard, enter, "");
}

TEST(VTermKeyboard, KeypadInApplicationMode) {
  VTermKeyboard keyboard;
  keyboard.Send("\x1b=");
  ASSERT_EQ(keyboard.Key(VTERM_KEY_KP_0, 0), Ss3("p"));
  ExpectKeyRows(keyboard, KeypadKeys(), "DECKPAM ");
  const KeyRow enter[] = {{VTERM_KEY_KP_ENTER, "KPEnter", {B(13), B(13), B(10), N(28)}}};
  ExpectKeyRows(keyboard, enter, "DECKPAM ");
}

struct CharRow {
  char32_t ch;
  Expected expected;  // `shift` is unused: libvterm drops Shift on characters
  std::optional<std::string> ctrlAlt = std::nullopt;  // when not `alt`
};

// Character keys, as vterm_keyboard_unichar sends them: plain, Ctrl as C0 or
// CSI u, Alt as ESC prefix, Ctrl+Alt as ESC + C0 or CSI u.
std::vector<CharRow> CharacterKeys() {
  std::vector<CharRow> rows;
  struct AltRow {
    const char* keys;
    int firstScan;
  };
  // Alt+letters in keyboard-row order, both cases; Ctrl+letter is its C0 code.
  const AltRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const AltRow& row : kLetterRows) {
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      char lower = row.keys[i];
      char upper = static_cast<char>(lower - 'a' + 'A');
      std::string ctrl = B(lower - 'a' + 1);
      // Ctrl+Alt+h is ESC BS, the bytes of Alt-Backspace where Backspace sends BS.
      std::optional<std::string> ctrlAlt;
      if (lower == 'h') ctrlAlt = N(14);
      rows.push_back(
          {static_cast<char32_t>(lower), {B(lower), {}, ctrl, N(row.firstScan + i)}, ctrlAlt});
      rows.push_back({static_cast<char32_t>(upper), {B(upper), {}, ctrl, N(row.firstScan + i)}});
    }
  }
  for (int digit = 0; digit <= 9; ++digit) {
    std::string ch = B('0' + digit);
    std::string ctrl = digit == 2 ? N(3) : digit == 6 ? B(30) : ch;
    std::string alt = N(digit == 0 ? 129 : 119 + digit);
    rows.push_back({static_cast<char32_t>('0' + digit), {ch, {}, ctrl, alt}});
  }
  const CharRow kPunctuation[] = {
      {'-', {B('-'), {}, B(31), N(130)}},  {'=', {B('='), {}, B('='), N(131)}},
      {'[', {B('['), {}, B(27), N(26)}},   {']', {B(']'), {}, B(29), N(27)}},
      {';', {B(';'), {}, B(';'), N(39)}},  {'\'', {B('\''), {}, B('\''), N(40)}},
      {'`', {B('`'), {}, B('`'), N(41)}},  {'\\', {B('\\'), {}, B(28), N(43)}},
      {',', {B(','), {}, B(','), N(51)}},  {'.', {B('.'), {}, B('.'), N(52)}},
      {'/', {B('/'), {}, B('/'), N(53)}},
      // No PC Alt codes for these: Alt makes no key, Ctrl falls back to the character.
      {'!', {B('!'), {}, B('!'), kNoKey}}, {'@', {B('@'), {}, N(3), kNoKey}},
      {'^', {B('^'), {}, B(30), kNoKey}},  {'_', {B('_'), {}, B(31), kNoKey}},
      {'~', {B('~'), {}, B('~'), kNoKey}}, {U'\u00e9', {B(130), {}, B(130), kNoKey}},
  };
  rows.insert(rows.end(), std::begin(kPunctuation), std::end(kPunctuation));
  return rows;
}

TEST(VTermKeyboard, CharacterKeys) {
  VTermKeyboard keyboard;
  for (const CharRow& row : CharacterKeys()) {
    std::string label = "character " + std::to_string(static_cast<unsigned long>(row.ch)) + " ";
    for (int mods = 0; mods <= kAllModifiers; ++mods) {
      // Shift is dropped on characters, so it leaves the expectation alone.
      int effective = mods & ~VTERM_MOD_SHIFT;
      const std::string& want = effective == (VTERM_MOD_CTRL | VTERM_MOD_ALT) && row.ctrlAlt
                                    ? *row.ctrlAlt
                                    : row.expected.For(effective);
      ExpectDecodes(label + ModifierName(mods), keyboard.Char(row.ch, mods), want);
    }
  }
}

// Space alone keeps Shift (CSI 32;2u); Ctrl-Space is NUL, which arrives as NUL + 3.
TEST(VTermKeyboard, Space) {
  VTermKeyboard keyboard;
  const Expected space = {B(' '), B(' '), N(3), kNoKey};
  for (int mods = 0; mods <= kAllModifiers; ++mods) {
    ExpectDecodes("Space " + ModifierName(mods), keyboard.Char(' ', mods), space.For(mods));
  }
}

TEST(VTermKeyboard, BracketedPasteKeepsOnlyCharacters) {
  VTermKeyboard keyboard;
  keyboard.Send("\x1b[?2004h");
  vterm_keyboard_start_paste(keyboard.vt);
  std::string bytes = keyboard.Output();
  for (char32_t ch : {U'a', U'\u00e9'}) bytes += keyboard.Char(ch, 0);
  bytes += keyboard.Key(VTERM_KEY_ENTER, 0);
  bytes += keyboard.Key(VTERM_KEY_ESCAPE, 0);
  bytes += keyboard.Key(VTERM_KEY_TAB, 0);
  bytes += keyboard.Char('z', 0);
  vterm_keyboard_end_paste(keyboard.vt);
  bytes += keyboard.Output();
  bytes += keyboard.Key(VTERM_KEY_ENTER, 0);

  Decoded decoded = DecodeAll(bytes);
  EXPECT_EQ(decoded.keys, (std::vector<std::string>{B('a'), B(130), B('z'), B(13)}))
      << Shown(bytes) << ": " << Names(decoded.keys);
}

}  // namespace
}  // namespace morvane::detail::test
