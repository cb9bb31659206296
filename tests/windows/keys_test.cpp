// SPDX-License-Identifier: MIT
// Keys typed into a Windows console arrive as the PC key strings the
// editor's command chain tests, whatever control state comes with them;
// characters arrive as the text mode says.
#include "tests/windows/console_fixture.h"

#include "console/keyboard.h"
#include "console/keys/key_names.h"

#include <csignal>

namespace morvane::test {
namespace {

struct KeyCase {
  const char* name;
  TypedKey key;
  std::string want;
};

constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kRightCtrl = RIGHT_CTRL_PRESSED;
constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
constexpr DWORD kShift = SHIFT_PRESSED;
// Arrows and the editing block beside the main keys.
constexpr DWORD kEnhanced = ENHANCED_KEY;

const KeyCase kChainKeys[] = {
    {"Ctrl-F3", {VK_F3, kLeftCtrl, 0}, ExtendedKey(96)},
    {"Ctrl-F4", {VK_F4, kLeftCtrl, 0}, ExtendedKey(97)},
    {"Ctrl-F5", {VK_F5, kRightCtrl, 0}, ExtendedKey(98)},
    {"Ctrl-F10", {VK_F10, kLeftCtrl, 0}, ExtendedKey(103)},
    {"Ctrl-F10 with Num Lock on", {VK_F10, kLeftCtrl | NUMLOCK_ON, 0}, ExtendedKey(103)},
    {"Ctrl-Home", {VK_HOME, kLeftCtrl | kEnhanced, 0}, ExtendedKey(119)},
    {"Ctrl-End", {VK_END, kRightCtrl | kEnhanced, 0}, ExtendedKey(117)},
    {"Ctrl-Left", {VK_LEFT, kLeftCtrl | kEnhanced, 0}, ExtendedKey(115)},
    {"Ctrl-Right", {VK_RIGHT, kLeftCtrl | kEnhanced, 0}, ExtendedKey(116)},
    {"Home", {VK_HOME, kEnhanced, 0}, ExtendedKey(71)},
    {"End on the keypad", {VK_END, 0, 0}, ExtendedKey(79)},
    {"PgUp", {VK_PRIOR, kEnhanced, 0}, ExtendedKey(73)},
    {"PgDn", {VK_NEXT, kEnhanced, 0}, ExtendedKey(81)},
    {"Up", {VK_UP, kEnhanced, 0}, ExtendedKey(72)},
    {"Down", {VK_DOWN, kEnhanced, 0}, ExtendedKey(80)},
    {"Left", {VK_LEFT, kEnhanced, 0}, ExtendedKey(75)},
    {"Right", {VK_RIGHT, kEnhanced, 0}, ExtendedKey(77)},
    {"Shift-Right stays Right", {VK_RIGHT, kShift | kEnhanced, 0}, ExtendedKey(77)},
    {"Ins", {VK_INSERT, kEnhanced, 0}, ExtendedKey(82)},
    {"Del", {VK_DELETE, kEnhanced, 0}, ExtendedKey(83)},
    {"Enter", {VK_RETURN, 0, L'\r'}, "\r"},
    {"Backspace", {VK_BACK, 0, L'\b'}, "\b"},
    {"Tab", {VK_TAB, 0, L'\t'}, "\t"},
    {"Shift-Tab", {VK_TAB, kShift, L'\t'}, ExtendedKey(15)},
    {"Esc", {VK_ESCAPE, 0, 0x1B}, "\x1b"},
    {"Ctrl-D", {'D', kLeftCtrl, 4}, "\x04"},
    {"Ctrl-S", {'S', kLeftCtrl, 19}, "\x13"},
    {"Ctrl-E", {'E', kRightCtrl, 5}, "\x05"},
    {"Ctrl-X", {'X', kLeftCtrl, 24}, "\x18"},
    {"Ctrl-H", {'H', kLeftCtrl, 8}, "\b"},
    {"Alt-R", {'R', kLeftAlt, L'r'}, ExtendedKey(19)},
    {"Alt-O", {'O', kLeftAlt, L'o'}, ExtendedKey(24)},
    {"Alt-D", {'D', kLeftAlt, L'd'}, ExtendedKey(32)},
    {"Alt-Shift-D", {'D', kLeftAlt | kShift, L'D'}, ExtendedKey(32)},
    {"F1", {VK_F1, 0, 0}, ExtendedKey(59)},
    {"Shift-F3", {VK_F3, kShift, 0}, ExtendedKey(86)},
    {"Alt-F10", {VK_F10, kLeftAlt, 0}, ExtendedKey(113)},
    {"a", {'A', 0, L'a'}, "a"},
    {"M", {'M', kShift, L'M'}, "M"},
    {"7 on the keypad", {VK_NUMPAD7, NUMLOCK_ON, L'7'}, "7"},
    {"AltGr-Q types @", {'Q', RIGHT_ALT_PRESSED | kLeftCtrl, L'@'}, "@"},
};

TEST_F(WindowsConsole, EveryChainKeyArrivesAsItsPcCode) {
  Open();
  for (const KeyCase& c : kChainKeys) {
    Type(c.key);
    EXPECT_EQ(detail::KeyName(NextKey()), detail::KeyName(c.want)) << c.name;
  }
}

// Keys the PC has no code for, and modifiers alone, make no key: the next
// key typed is the next one read.
TEST_F(WindowsConsole, ModifiersAloneAndKeysWithoutACodeMakeNoKey) {
  Open();
  TypeAll({{VK_SHIFT, kShift, 0},
           {VK_CONTROL, kLeftCtrl, 0},
           {VK_MENU, kLeftAlt, 0},
           {VK_CAPITAL, 0, 0},
           {VK_F13, 0, 0},
           {'Z', 0, L'z'}});
  EXPECT_EQ(NextKey(), "z");
}

struct TextCase {
  const char* name;
  std::vector<TypedKey> typed;
  std::string pc;    // the key in the PC code page mode ("" none)
  std::string utf8;  // and in the UTF-8 mode
};

const TextCase kTexts[] = {
    {"an accented letter", {{0, 0, L'\u00e9'}}, "\x82", Utf8(u8"é")},
    {"a CJK character", {{0, 0, L'\u6771'}}, "", Utf8(u8"東")},
    {"a surrogate pair", {{0, 0, L'\xD83D'}, {0, 0, L'\xDE00'}}, "", Utf8(u8"😀")},
    {"a box-drawing character", {{0, 0, L'\u2554'}}, "\xC9", Utf8(u8"╔")},
};

TEST_F(WindowsConsole, TextArrivesAsTheTextModeSays) {
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SetTextMode(mode);
    Open();
    for (const TextCase& c : kTexts) {
      TypeAll(c.typed);
      Type({'Z', 0, L'z'});  // a sentinel: a dropped character shows as it
      std::string want = mode == TextMode::Utf8 ? c.utf8 : c.pc;
      if (!want.empty()) {
        EXPECT_EQ(NextKey(), want) << c.name;
      }
      EXPECT_EQ(NextKey(), "z") << c.name;
    }
    CloseConsole();
  }
}

// A character composed with Alt on the numeric keypad comes with the
// release of Alt.
TEST_F(WindowsConsole, AnAltKeypadCharacterComesWithAltsRelease) {
  Open();
  INPUT_RECORD release{};
  release.EventType = KEY_EVENT;
  release.Event.KeyEvent = {FALSE, 1, VK_MENU, 0x38, {L'\u00fc'}, 0};
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(input, &release, 1, &written));
  EXPECT_EQ(NextKey(), "\x81");
}

TEST_F(WindowsConsole, ARepeatedKeyArrivesAsOftenAsItRepeats) {
  Open();
  INPUT_RECORD held{};
  held.EventType = KEY_EVENT;
  held.Event.KeyEvent = {TRUE, 3, VK_RIGHT, 0, {0}, ENHANCED_KEY};
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(input, &held, 1, &written));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(NextKey(), ExtendedKey(77));
  EXPECT_EQ(PollKey(), "");
}

TEST_F(WindowsConsole, ALeftClickIsTheClickKeyOnlyWhileTheMouseIsOn) {
  Open();
  auto click = [&](SHORT x, SHORT y) {
    INPUT_RECORD press{}, release{};
    press.EventType = release.EventType = MOUSE_EVENT;
    press.Event.MouseEvent = {{x, y}, FROM_LEFT_1ST_BUTTON_PRESSED, 0, 0};
    release.Event.MouseEvent = {{x, y}, 0, 0, 0};
    INPUT_RECORD both[2] = {press, release};
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, both, 2, &written));
  };
  click(4, 2);
  Type({'Z', 0, L'z'});
  EXPECT_EQ(NextKey(), "z") << "a click with the mouse off is no key";
  SetMouseReporting(true);
  click(9, 4);
  EXPECT_EQ(NextKey(), MouseClickKey(5, 10));
  SetMouseReporting(false);
}

// A typed Ctrl-C is raised for the program as the console's own Ctrl-C
// event; in a paste it is a character like the others. The keyboard is
// kept, as the editor keeps it between keys: the console reads every key
// then (between reads the console acts on Ctrl-C itself).
BOOL WINAPI CountCtrlC(DWORD type);
volatile LONG ctrlCEvents = 0;
BOOL WINAPI CountCtrlC(DWORD type) {
  if (type != CTRL_C_EVENT) return FALSE;
  InterlockedIncrement(&ctrlCEvents);
  return TRUE;  // the program lives on
}

TEST_F(WindowsConsole, ATypedCtrlCIsRaisedAndAPastedOneIsNot) {
  ASSERT_TRUE(SetConsoleCtrlHandler(CountCtrlC, TRUE));
  Open();
  detail::KeepKeyboard(true);
  EXPECT_EQ(PollKey(), "");
  Type({'C', kLeftCtrl, 3});
  EXPECT_EQ(PollKey(), "") << "raised, not queued";
  Type({'Z', 0, L'z'});
  EXPECT_EQ(NextKey(), "z");
  EXPECT_EQ(ctrlCEvents, 1);
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u)
      << "the program lived on: the console is its own again";

  TypeAll({{'A', 0, L'a'}, {'C', kLeftCtrl, 3}, {'B', 0, L'b'}});
  EXPECT_EQ(NextKey(), "a");
  EXPECT_EQ(NextKey(), "\x03");
  EXPECT_TRUE(KeyFromPaste());
  EXPECT_EQ(NextKey(), "b");
  EXPECT_EQ(ctrlCEvents, 1);
  detail::KeepKeyboard(false);
  CloseConsole();
  SetConsoleCtrlHandler(CountCtrlC, FALSE);
}

// The C library's SIGINT handler sees it too, as it sees any Ctrl-C.
volatile std::sig_atomic_t sigints = 0;
void CountSigint(int) {
  sigints = sigints + 1;
  std::signal(SIGINT, CountSigint);  // the C library resets it to the default
}

TEST_F(WindowsConsole, ATypedCtrlCReachesASigintHandler) {
  std::signal(SIGINT, CountSigint);
  Open();
  detail::KeepKeyboard(true);
  EXPECT_EQ(PollKey(), "");
  Type({'C', kLeftCtrl, 3});
  EXPECT_EQ(PollKey(), "");
  Type({'Z', 0, L'z'});
  EXPECT_EQ(NextKey(), "z");
  EXPECT_EQ(sigints, 1);
  detail::KeepKeyboard(false);
  CloseConsole();
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace morvane::test
