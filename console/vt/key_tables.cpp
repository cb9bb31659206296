// SPDX-License-Identifier: MIT
// Key tables: terminal sequences to keys, keys with modifiers to PC codes.
//
// PC codes follow the BIOS keyboard services (scan code in the high byte
// for extended keys). Sequences follow xterm's "PC-Style Function Keys" and
// the variants other terminals send; each group names its terminal.
#include "console/vt/key_tables.h"

#include <array>
#include <cstddef>
#include <span>

#include "console/text/cp437.h"
#include "console/text/text_mode.h"

namespace morvane::detail {
namespace {

constexpr KeyEvent Key(KeyId id, unsigned mods = 0) { return {id, 0, mods}; }
constexpr KeyEvent Char(char32_t ch) { return {KeyId::Char, ch, 0}; }

// ---- Keys with modifiers to PC codes ---------------------------------------

struct ModifiedCodes {
  KeyId id;
  PcCode plain, shift, ctrl, alt;  // kNoKey: the PC has no code for it
};

// One row per key from KeyId::Up on, in KeyId order.
constexpr ModifiedCodes kModifiedCodes[] = {
    {KeyId::Up, Ext(72), kNoKey, Ext(141), Ext(152)},
    {KeyId::Down, Ext(80), kNoKey, Ext(145), Ext(160)},
    {KeyId::Right, Ext(77), kNoKey, Ext(116), Ext(157)},
    {KeyId::Left, Ext(75), kNoKey, Ext(115), Ext(155)},
    {KeyId::Home, Ext(71), kNoKey, Ext(119), Ext(151)},
    {KeyId::End, Ext(79), kNoKey, Ext(117), Ext(159)},
    {KeyId::PgUp, Ext(73), kNoKey, Ext(132), Ext(153)},
    {KeyId::PgDn, Ext(81), kNoKey, Ext(118), Ext(161)},
    {KeyId::Ins, Ext(82), kNoKey, Ext(146), Ext(162)},
    {KeyId::Del, Ext(83), kNoKey, Ext(147), Ext(163)},
    {KeyId::F1, Ext(59), Ext(84), Ext(94), Ext(104)},
    {KeyId::F2, Ext(60), Ext(85), Ext(95), Ext(105)},
    {KeyId::F3, Ext(61), Ext(86), Ext(96), Ext(106)},
    {KeyId::F4, Ext(62), Ext(87), Ext(97), Ext(107)},
    {KeyId::F5, Ext(63), Ext(88), Ext(98), Ext(108)},
    {KeyId::F6, Ext(64), Ext(89), Ext(99), Ext(109)},
    {KeyId::F7, Ext(65), Ext(90), Ext(100), Ext(110)},
    {KeyId::F8, Ext(66), Ext(91), Ext(101), Ext(111)},
    {KeyId::F9, Ext(67), Ext(92), Ext(102), Ext(112)},
    {KeyId::F10, Ext(68), Ext(93), Ext(103), Ext(113)},
    {KeyId::F11, Ext(133), Ext(135), Ext(137), Ext(139)},
    {KeyId::F12, Ext(134), Ext(136), Ext(138), Ext(140)},
    {KeyId::Tab, 9, Ext(15), Ext(148), Ext(165)},
    // Ctrl-Enter is LF on the PC. Ctrl-Backspace (127) is not produced:
    // terminals send Ctrl-Backspace as 8, so it stays Backspace everywhere.
    {KeyId::Enter, 13, kNoKey, 10, Ext(28)},
    {KeyId::Backspace, 8, kNoKey, kNoKey, Ext(14)},
    {KeyId::Esc, 27, kNoKey, kNoKey, Ext(1)},
};

constexpr bool RowsFollowKeyOrder() {
  for (std::size_t i = 0; i < std::size(kModifiedCodes); ++i) {
    if (static_cast<std::size_t>(kModifiedCodes[i].id) != static_cast<std::size_t>(KeyId::Up) + i) {
      return false;
    }
  }
  return std::size(kModifiedCodes) ==
         static_cast<std::size_t>(KeyId::Char) - static_cast<std::size_t>(KeyId::Up);
}
static_assert(RowsFollowKeyOrder(), "kModifiedCodes: one row per key from Up to Esc, in order");

// Alt + an ASCII character. Letters in keyboard-row order, either case.
constexpr std::array<PcCode, 128> BuildAltCodes() {
  std::array<PcCode, 128> codes{};
  struct Row {
    const char* keys;
    int firstScan;
  };
  constexpr Row kRows[] = {
      {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890", 120}};
  for (const Row& row : kRows) {
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      unsigned char key = static_cast<unsigned char>(row.keys[i]);
      codes[key] = Ext(row.firstScan + i);
      if (key >= 'a' && key <= 'z') codes[key - 'a' + 'A'] = Ext(row.firstScan + i);
    }
  }
  // The enhanced keyboard's punctuation codes.
  codes['-'] = Ext(130);
  codes['='] = Ext(131);
  codes['['] = Ext(26);
  codes[']'] = Ext(27);
  codes[';'] = Ext(39);
  codes['\''] = Ext(40);
  codes['`'] = Ext(41);
  codes['\\'] = Ext(43);
  codes[','] = Ext(51);
  codes['.'] = Ext(52);
  codes['/'] = Ext(53);
  return codes;
}
constexpr std::array<PcCode, 128> kAltCodes = BuildAltCodes();

// Ctrl + a character: the C0 codes the PC gives (Ctrl-2 and Ctrl-@ give
// NUL, which travels as NUL + 3 so that it never starts a broken key string).
PcCode CtrlCode(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<PcCode>(ch - 'a' + 1);
  if (ch >= 'A' && ch <= 'Z') return static_cast<PcCode>(ch - 'A' + 1);
  switch (ch) {
    case ' ':
    case '@':
    case '2':
      return Ext(3);
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
    case '6':
      return 30;
    case '_':
    case '-':
      return 31;
    default:
      return kNoKey;
  }
}

// ---- Sequences to keys -----------------------------------------------------

// `CSI n ~`, indexed by n. VT220 numbering (xterm, Linux console, tmux,
// screen, PuTTY), with rxvt's 7/8 for Home/End.
constexpr std::array<KeyEvent, 25> kTildeKeys = {
    Key(KeyId::None),
    Key(KeyId::Home),  // 1: Linux, tmux (always), screen, PuTTY
    Key(KeyId::Ins), Key(KeyId::Del),
    Key(KeyId::End),   // 4: Linux, tmux (always), screen, PuTTY
    Key(KeyId::PgUp), Key(KeyId::PgDn),
    Key(KeyId::Home),  // 7: rxvt
    Key(KeyId::End),   // 8: rxvt
    Key(KeyId::None), Key(KeyId::None),
    // 11-14: F1-F4 on rxvt, PuTTY and old xterm; kitty sends F3 as 13.
    Key(KeyId::F1), Key(KeyId::F2), Key(KeyId::F3), Key(KeyId::F4), Key(KeyId::F5),
    Key(KeyId::None),
    Key(KeyId::F6), Key(KeyId::F7), Key(KeyId::F8), Key(KeyId::F9), Key(KeyId::F10),
    Key(KeyId::None),
    Key(KeyId::F11), Key(KeyId::F12),
};

// `CSI 25~` to `CSI 34~`, indexed by n - 25: F13 and up in VT220 terms,
// which terminals send for shifted F-keys.
constexpr std::array<KeyEvent, 10> kShiftedFKeysLinux = {
    // Linux console with the kbd keymaps: Shift-F1..F8.
    Key(KeyId::F1, kShift), Key(KeyId::F2, kShift), Key(KeyId::None),
    Key(KeyId::F3, kShift), Key(KeyId::F4, kShift), Key(KeyId::None),
    Key(KeyId::F5, kShift), Key(KeyId::F6, kShift), Key(KeyId::F7, kShift), Key(KeyId::F8, kShift),
};
constexpr std::array<KeyEvent, 10> kShiftedFKeysOthers = {
    // rxvt and PuTTY (Shift adds 10 to the F-key: Shift-F1/F2 are F11/F12).
    // PuTTY runs with TERM=xterm by default, so xterm gets this reading too.
    Key(KeyId::F3, kShift), Key(KeyId::F4, kShift), Key(KeyId::None),
    Key(KeyId::F5, kShift), Key(KeyId::F6, kShift), Key(KeyId::None),
    Key(KeyId::F7, kShift), Key(KeyId::F8, kShift), Key(KeyId::F9, kShift), Key(KeyId::F10, kShift),
};

struct FinalRow {
  unsigned char final;
  KeyEvent key;
};

// Final bytes that mean the same key after CSI and after SS3: xterm turns
// SS3 into CSI as soon as a modifier parameter is sent.
constexpr FinalRow kCommonFinals[] = {
    {'A', Key(KeyId::Up)}, {'B', Key(KeyId::Down)},
    {'C', Key(KeyId::Right)}, {'D', Key(KeyId::Left)},
    {'H', Key(KeyId::Home)}, {'F', Key(KeyId::End)},  // xterm counts Home/End as cursor keys
    {'P', Key(KeyId::F1)}, {'Q', Key(KeyId::F2)}, {'R', Key(KeyId::F3)}, {'S', Key(KeyId::F4)},
    {'Z', Key(KeyId::Tab, kShift)},  // back tab
    {'E', Key(KeyId::Ignored)},      // keypad 5 (Begin)
    // Application keypad: the keys give what they are labelled with.
    {'M', Key(KeyId::Enter)}, {'X', Char('=')},
    {'j', Char('*')}, {'k', Char('+')}, {'l', Char(',')}, {'m', Char('-')},
    {'n', Char('.')}, {'o', Char('/')},
    {'p', Char('0')}, {'q', Char('1')}, {'r', Char('2')}, {'s', Char('3')}, {'t', Char('4')},
    {'u', Char('5')}, {'v', Char('6')}, {'w', Char('7')}, {'x', Char('8')}, {'y', Char('9')},
};

constexpr FinalRow kCsiOnlyFinals[] = {
    {'G', Key(KeyId::Ignored)},  // Linux console keypad 5
    // rxvt: Shift-arrows.
    {'a', Key(KeyId::Up, kShift)}, {'b', Key(KeyId::Down, kShift)},
    {'c', Key(KeyId::Right, kShift)}, {'d', Key(KeyId::Left, kShift)},
};

constexpr FinalRow kSs3OnlyFinals[] = {
    // rxvt: Ctrl-arrows.
    {'a', Key(KeyId::Up, kCtrl)}, {'b', Key(KeyId::Down, kCtrl)},
    {'c', Key(KeyId::Right, kCtrl)}, {'d', Key(KeyId::Left, kCtrl)},
};

// PuTTY's defaults: Ctrl toggles the cursor keys into SS3 form, and in its
// "rxvt" Home/End mode End sends SS3 w.
constexpr FinalRow kPuttySs3Finals[] = {
    {'A', Key(KeyId::Up, kCtrl)}, {'B', Key(KeyId::Down, kCtrl)},
    {'C', Key(KeyId::Right, kCtrl)}, {'D', Key(KeyId::Left, kCtrl)},
    {'w', Key(KeyId::End)},
};

using FinalTable = std::array<KeyEvent, 128>;

// Rows of `extra` override those of `base`.
constexpr FinalTable BuildFinals(std::span<const FinalRow> base, std::span<const FinalRow> extra) {
  FinalTable table{};
  for (const FinalRow& row : base) table[row.final] = row.key;
  for (const FinalRow& row : extra) table[row.final] = row.key;
  return table;
}
constexpr FinalTable kCsiFinals = BuildFinals(kCommonFinals, kCsiOnlyFinals);
constexpr FinalTable kSs3Finals = BuildFinals(kCommonFinals, kSs3OnlyFinals);
constexpr FinalTable kPuttySs3 = BuildFinals(kPuttySs3Finals, {});

// st 0.9's keys without application keypad mode (its config.def.h rows
// marked for that mode). Shift-Ins (`CSI 4 l`) is st's own paste, listed for
// completeness. Ctrl-Home sends the same bytes as Home there.
struct StRow {
  unsigned char final;
  int param;
  KeyEvent key;
};
constexpr StRow kStKeys[] = {
    {'h', 4, Key(KeyId::Ins)},         {'l', 4, Key(KeyId::Ins, kShift)},
    {'L', 0, Key(KeyId::Ins, kCtrl)},  {'P', 0, Key(KeyId::Del)},
    {'M', 0, Key(KeyId::Del, kCtrl)},  {'K', 2, Key(KeyId::Del, kShift)},
    {'J', 0, Key(KeyId::End, kCtrl)},  {'K', 0, Key(KeyId::End, kShift)},
    {'J', 2, Key(KeyId::Home, kShift)},
};

// kitty's functional key codes live in the private use area.
constexpr int kKittyFirst = 57344;
constexpr int kKittyLast = 63743;
constexpr int kKittyKeypadFirst = 57399;
constexpr std::array<KeyEvent, 29> kKittyKeypad = {
    Char('0'), Char('1'), Char('2'), Char('3'), Char('4'),
    Char('5'), Char('6'), Char('7'), Char('8'), Char('9'),
    Char('.'), Char('/'), Char('*'), Char('-'), Char('+'),
    Key(KeyId::Enter), Char('='), Char(','),
    Key(KeyId::Left), Key(KeyId::Right), Key(KeyId::Up), Key(KeyId::Down),
    Key(KeyId::PgUp), Key(KeyId::PgDn), Key(KeyId::Home), Key(KeyId::End),
    Key(KeyId::Ins), Key(KeyId::Del),
    Key(KeyId::Ignored),  // keypad Begin
};

}  // namespace

KeyEvent TildeKey(int number, TermFamily family) {
  if (number >= 0 && number < static_cast<int>(kTildeKeys.size())) return kTildeKeys[number];
  if (number >= 25 && number <= 34) {
    const auto& shifted = family == TermFamily::Linux ? kShiftedFKeysLinux : kShiftedFKeysOthers;
    return shifted[number - 25];
  }
  return Key(KeyId::None);
}

KeyEvent StKey(unsigned char final, int param) {
  for (const StRow& row : kStKeys) {
    if (row.final == final && row.param == param) return row.key;
  }
  return Key(KeyId::None);
}

KeyEvent CsiLetterKey(unsigned char final) {
  return final < kCsiFinals.size() ? kCsiFinals[final] : Key(KeyId::None);
}

KeyEvent Ss3Key(unsigned char final, TermFamily family) {
  if (final >= kSs3Finals.size()) return Key(KeyId::None);
  if (family == TermFamily::Putty && kPuttySs3[final].id != KeyId::None) return kPuttySs3[final];
  return kSs3Finals[final];
}

KeyEvent CodePointKey(int code) {
  switch (code) {
    case 8:
    case 127:
      return Key(KeyId::Backspace);
    case 9:
      return Key(KeyId::Tab);
    case 10:
      return Key(KeyId::Enter, kCtrl);  // LF: keypad Enter in libvterm
    case 13:
      return Key(KeyId::Enter);
    case 27:
      return Key(KeyId::Esc);
    default:
      break;
  }
  int keypadIndex = code - kKittyKeypadFirst;
  if (keypadIndex >= 0 && keypadIndex < static_cast<int>(kKittyKeypad.size())) {
    return kKittyKeypad[keypadIndex];
  }
  if (code >= kKittyFirst && code <= kKittyLast) return Key(KeyId::Ignored);
  bool printable = (code >= 32 && code < 127) || (code >= 0xA0 && code <= 0x10FFFF);
  return printable ? Char(static_cast<char32_t>(code)) : Key(KeyId::None);
}

KeyEvent ByteKey(unsigned char byte) {
  switch (byte) {
    case 0:
      return {KeyId::Char, ' ', kCtrl};
    case 8:
    case 127:
      return Key(KeyId::Backspace);
    case 9:
      return Key(KeyId::Tab);
    case 10:
      return Key(KeyId::Enter, kCtrl);
    case 13:
      return Key(KeyId::Enter);
    case 27:
      return Key(KeyId::Esc);
    default:
      break;
  }
  if (byte >= 1 && byte <= 26) return {KeyId::Char, static_cast<char32_t>('a' + byte - 1), kCtrl};
  if (byte >= 28 && byte <= 31) {
    return {KeyId::Char, static_cast<char32_t>('\\' + byte - 28), kCtrl};  // Ctrl-\ ] ^ _
  }
  return byte < 127 ? Char(byte) : Key(KeyId::None);
}

PcCode CharacterCode(char32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<PcCode>(codePoint);
  if (codePoint < 128) return kNoKey;
  // A key string holds one byte: no code page 437 code stands for a
  // character in the UTF-8 text mode (a typed one arrives whole instead).
  if (Utf8Mode()) return kNoKey;
  int code = Cp437FromCodePoint(codePoint);
  return code < 0 ? kNoKey : static_cast<PcCode>(code);
}

PcCode FoldModifiers(const KeyEvent& event) {
  unsigned mods = event.mods & kModifierMask;
  if (event.id == KeyId::Char) {
    char32_t ch = event.ch;
    if ((mods & kShift) && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    if (mods & kAlt) return ch < kAltCodes.size() ? kAltCodes[ch] : kNoKey;
    PcCode ctrl = (mods & kCtrl) ? CtrlCode(ch) : kNoKey;
    return ctrl != kNoKey ? ctrl : CharacterCode(ch);
  }
  if (event.id < KeyId::Up || event.id >= KeyId::Char) return kNoKey;
  const ModifiedCodes& row =
      kModifiedCodes[static_cast<std::size_t>(event.id) - static_cast<std::size_t>(KeyId::Up)];
  // The strongest modifier held decides; without a PC code for it, the plain key.
  PcCode modified = (mods & kAlt)     ? row.alt
                    : (mods & kCtrl)  ? row.ctrl
                    : (mods & kShift) ? row.shift
                                      : kNoKey;
  return modified != kNoKey ? modified : row.plain;
}

}  // namespace morvane::detail
