// SPDX-License-Identifier: MIT
// A Windows console's key events as PC key strings: the virtual key and
// control state of each KEY_EVENT folded to the PC code the editor reads,
// and its UTF-16 character (a surrogate pair joined) as the text mode says.
// Plain data in, so that it needs no Windows headers.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::detail {

// The fields of a KEY_EVENT_RECORD that matter here.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t virtualKey = 0;
  std::uint32_t controlState = 0;  // dwControlKeyState
  char16_t ch = 0;                 // uChar.UnicodeChar
  std::uint16_t repeat = 1;        // wRepeatCount
};

// The control state bits, as wincon.h numbers them.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

// What key events carry from one to the next: the high half of a
// surrogate pair, until its low half comes.
struct ConsoleKeyState {
  char16_t highSurrogate = 0;
};

// The key string one event makes ("" for none: a key release, a modifier
// alone, a key the PC has no code for, a character the text mode cannot
// take). A repeat count above 1 is the caller's to honour.
std::string KeyFromConsoleEvent(const ConsoleKeyEvent& event, ConsoleKeyState& state);

// Whether the event is a typed Ctrl-C: the C key with Ctrl held (and no
// Alt), which the console raises for the program rather than queues.
bool IsTypedCtrlC(const ConsoleKeyEvent& event);

}  // namespace morvane::detail
