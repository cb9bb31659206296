// SPDX-License-Identifier: MIT
// The data side of the key decoder: which key each terminal sequence names,
// and which PC code a key with modifiers becomes.
//
// The decoder (key_decoder.cpp) tokenizes a sequence into a final byte and
// parameters, asks these tables for the key, then folds the modifiers in.
#pragma once

#include <cstdint>

#include "console/vt/key_decoder.h"

namespace morvane::detail {

// A PC key as one number: 1-255 an ordinary key (that byte), kExtended plus
// a scan code an extended key (NUL followed by the scan code), 0 no key.
using PcCode = std::uint16_t;
inline constexpr PcCode kNoKey = 0;
inline constexpr PcCode kExtended = 0x100;
constexpr PcCode Ext(int scanCode) { return static_cast<PcCode>(kExtended | scanCode); }

// Modifier bits as terminals number them: parameter m = 1 + bits. Meta,
// Super and the lock bits lie above these and are ignored.
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
inline constexpr unsigned kModifierMask = kShift | kAlt | kCtrl;

// The keys terminals send as sequences, before modifiers are folded in.
enum class KeyId : std::uint8_t {
  None,     // not a key we know: the sequence is swallowed
  Ignored,  // a real key the PC has no code for (keypad 5, F13 and up)
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Backspace, Esc,
  Char,  // a character key: KeyEvent::ch holds its Unicode code point
};

struct KeyEvent {
  KeyId id = KeyId::None;
  char32_t ch = 0;     // for KeyId::Char
  unsigned mods = 0;   // kShift | kAlt | kCtrl
};

// `CSI n ~` (and rxvt's `CSI n ^`, `CSI n $`, `CSI n @`): the key numbered n.
// Numbers 25-34 mean different keys on different terminals.
KeyEvent TildeKey(int number, TermFamily family);

// st outside application keypad mode sends some editing keys as the
// editing functions they are named after: `CSI 4 h` (insert mode) for Ins,
// `CSI P` (delete character) for Del, `CSI J` (erase below) for Ctrl-End.
// The key for final byte `final` with parameter `param` (0: none), or None.
KeyEvent StKey(unsigned char final, int param);

// `CSI X` and `SS3 X` with a letter (or other final byte) X.
KeyEvent CsiLetterKey(unsigned char final);
KeyEvent Ss3Key(unsigned char final, TermFamily family);

// kitty's and fixterms' `CSI code u`, and xterm's `CSI 27;m;code ~`: the key
// with that code (a Unicode code point or one of kitty's functional codes).
KeyEvent CodePointKey(int code);

// The key an ordinary byte (0-127) stands for when it follows an ESC:
// Ctrl-D (4) is 'd' with Ctrl, 0x7F is Backspace.
KeyEvent ByteKey(unsigned char byte);

// The PC code of a key with its modifiers: precedence Alt > Ctrl > Shift;
// when the PC has no code for the held modifier, the unmodified key. A
// character with Alt and no PC Alt code is no key at all (kNoKey), however
// the terminal encoded it, rather than the character typed into a field.
// kNoKey also for an unmapped character or an Ignored key.
PcCode FoldModifiers(const KeyEvent& event);

// The PC code of a character typed or pasted (ASCII 32-126 itself, other
// characters their code page 437 code), kNoKey when it has none. In the
// UTF-8 text mode every non-ASCII character is kNoKey here: the decoder
// hands a typed one over as its own UTF-8 bytes.
PcCode CharacterCode(char32_t codePoint);

}  // namespace morvane::detail
