// SPDX-License-Identifier: MIT
// Windows console key events to PC key strings (console_keys.h).
//
// A key with a virtual key the PC keyboard has (arrows, the editing keys,
// F1-F12, Tab, Enter, Backspace, Esc) folds its modifiers as a terminal's
// keys do (vt/key_tables.h), so Ctrl-F10 or Ctrl-Home give the same codes
// on every console. Alt with a letter, digit or punctuation key gives the
// PC's Alt code of that key, read from the virtual key so that the keyboard
// layout's shifted characters do not matter; Ctrl with a letter gives its
// control code. Anything else is the character the console reports:
// AltGr (Right Alt with Left Ctrl, as Windows reports it) types characters,
// not Alt keys.
#include "console/windows/console_keys.h"

#include "console/text/text_mode.h"
#include "console/text/unicode.h"
#include "console/vt/key_tables.h"

namespace morvane::detail {

namespace {

// Virtual key codes (winuser.h).
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkPrior = 0x21;  // PgUp
constexpr std::uint16_t kVkNext = 0x22;   // PgDn
constexpr std::uint16_t kVkEnd = 0x23;
constexpr std::uint16_t kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkDelete = 0x2E;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;

// The OEM punctuation keys of a US layout, and the character each has
// there: the PC's Alt codes are by key, not by what a layout prints on it.
struct OemKey {
  std::uint16_t virtualKey;
  char ch;
};
constexpr OemKey kOemKeys[] = {
    {0xBA, ';'}, {0xBB, '='}, {0xBC, ','}, {0xBD, '-'}, {0xBE, '.'}, {0xBF, '/'},
    {0xC0, '`'}, {0xDB, '['}, {0xDC, '\\'}, {0xDD, ']'}, {0xDE, '\''},
};

KeyId EditingKey(std::uint16_t vk) {
  switch (vk) {
    case kVkUp: return KeyId::Up;
    case kVkDown: return KeyId::Down;
    case kVkLeft: return KeyId::Left;
    case kVkRight: return KeyId::Right;
    case kVkHome: return KeyId::Home;
    case kVkEnd: return KeyId::End;
    case kVkPrior: return KeyId::PgUp;
    case kVkNext: return KeyId::PgDn;
    case kVkInsert: return KeyId::Ins;
    case kVkDelete: return KeyId::Del;
    case kVkTab: return KeyId::Tab;
    case kVkReturn: return KeyId::Enter;
    case kVkBack: return KeyId::Backspace;
    case kVkEscape: return KeyId::Esc;
    default: break;
  }
  if (vk >= kVkF1 && vk <= kVkF12) return static_cast<KeyId>(static_cast<int>(KeyId::F1) + (vk - kVkF1));
  return KeyId::None;
}

// The unshifted character of a letter, digit or punctuation key, or 0.
char32_t KeyCharacter(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return vk;
  for (const OemKey& key : kOemKeys) {
    if (key.virtualKey == vk) return static_cast<unsigned char>(key.ch);
  }
  return 0;
}

unsigned Modifiers(std::uint32_t state) {
  unsigned mods = 0;
  if (state & kShiftPressed) mods |= kShift;
  if (state & (kLeftCtrlPressed | kRightCtrlPressed)) mods |= kCtrl;
  if (state & (kLeftAltPressed | kRightAltPressed)) mods |= kAlt;
  return mods;
}

std::string KeyString(PcCode code) {
  if (code == kNoKey) return {};
  if (code & kExtended) return {'\0', static_cast<char>(code & 0xFF)};
  return std::string(1, static_cast<char>(code));
}

// A character the console reported, typed without Ctrl or Alt (or with
// AltGr): in the UTF-8 text mode its UTF-8, otherwise its code page 437
// code; control characters as the Ctrl keys they are.
std::string CharacterKey(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return KeyString(FoldModifiers(ByteKey(static_cast<unsigned char>(ch))));
  if (Utf8Mode() && ch >= 0x80) {
    std::string key;
    AppendUtf8(key, ch);
    return key;
  }
  return KeyString(FoldModifiers({KeyId::Char, ch, 0}));
}

// Joins a surrogate pair: the character, or 0 while its second half is to
// come (or when a half stands alone, which is dropped).
char32_t JoinSurrogates(char16_t unit, ConsoleKeyState& state) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    state.highSurrogate = unit;
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    char16_t high = state.highSurrogate;
    state.highSurrogate = 0;
    if (high == 0) return 0;
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
  }
  state.highSurrogate = 0;
  return unit;
}

}  // namespace

std::string KeyFromConsoleEvent(const ConsoleKeyEvent& event, ConsoleKeyState& state) {
  unsigned mods = Modifiers(event.controlState);
  // A character composed on the numeric keypad with Alt held arrives with
  // the release of Alt.
  if (!event.down) {
    if (event.virtualKey != kVkMenu || event.ch == 0) return {};
    char32_t ch = JoinSurrogates(event.ch, state);
    return ch == 0 ? std::string() : CharacterKey(ch);
  }
  if (event.virtualKey == kVkShift || event.virtualKey == kVkControl || event.virtualKey == kVkMenu) return {};

  KeyId id = EditingKey(event.virtualKey);
  if (id != KeyId::None) {
    state.highSurrogate = 0;
    return KeyString(FoldModifiers({id, 0, mods}));
  }
  bool altGr = (mods & kAlt) && (mods & kCtrl) && event.ch >= 0x20;
  if (!altGr && (mods & (kAlt | kCtrl))) {
    char32_t key = KeyCharacter(event.virtualKey);
    if (key == 0 && (mods & kCtrl) && event.ch != 0 && event.ch < 0x20) {
      return KeyString(FoldModifiers(ByteKey(static_cast<unsigned char>(event.ch))));
    }
    if (key != 0) {
      state.highSurrogate = 0;
      return KeyString(FoldModifiers({KeyId::Char, key, mods & (kAlt | kCtrl | kShift)}));
    }
  }
  if (event.ch == 0) return {};
  char32_t ch = JoinSurrogates(event.ch, state);
  return ch == 0 ? std::string() : CharacterKey(ch);
}

bool IsTypedCtrlC(const ConsoleKeyEvent& event) {
  unsigned mods = Modifiers(event.controlState);
  return event.down && event.virtualKey == 'C' && (mods & kCtrl) && !(mods & kAlt);
}

}  // namespace morvane::detail
