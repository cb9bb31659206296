// SPDX-License-Identifier: MIT
// The Windows console fixture (console_fixture.h).
#include "tests/windows/console_fixture.h"

namespace morvane::test {

namespace {

// Drives a test from both ends of the real console: key records go in through the `input` handle
// on CONIN$, and the cells, cursor and sizes that result are read back through CONOUT$. SetUp must
// have opened `input` before keys can be typed. The screen helpers keep no output handle; each
// opens CONOUT$ afresh and closes it, so it reaches whichever screen buffer is active at that
// moment, even after the program has switched buffers.
HANDLE OpenActiveBuffer() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

INPUT_RECORD KeyRecord(const TypedKey& key, bool down) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = key.virtualKey;
  r.Event.KeyEvent.uChar.UnicodeChar = key.ch;
  r.Event.KeyEvent.dwControlKeyState = key.controlState;
  return r;
}

}  // namespace

// In C++20 a u8 literal has its own character type, so the bytes are copied unchanged into a plain
// string that tests can compare.
std::string Utf8(const std::u8string& text) { return std::string(text.begin(), text.end()); }

void WindowsConsole::SetUp() {
  input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE) << "no console: run the test with its standard input on one";
  // Saved before any test opens the console, so that tests can check the mode against it later.
  GetConsoleMode(input, &modeFound);
  FlushConsoleInputBuffer(input);
  SetConsoleSize(80, 25);
  SetTextMode(TextMode::PcCodePage);
}

void WindowsConsole::TearDown() {
  CloseConsole();
  SetTextMode(TextMode::PcCodePage);
  // GoogleTest runs TearDown even when the assertion in SetUp failed, and then there is no handle
  // to flush or close.
  if (input != INVALID_HANDLE_VALUE) {
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
  }
}

void WindowsConsole::SetConsoleSize(int cols, int rows) {
  HANDLE out = OpenActiveBuffer();
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  // The window shrinks before the buffer may, and the buffer grows before
  // the window may: one of the two orders works whichever way it goes.
  SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  COORD size{static_cast<SHORT>(cols), static_cast<SHORT>(rows)};
  // Going from 80x25 to 40x10, this call shrinks the window and the last one changes nothing.
  // Going to 90x30, this one fails because the buffer is still too small, and the last one
  // succeeds. Failures are therefore ignored here and the resulting size is checked below.
  SetConsoleWindowInfo(out, TRUE, &window);
  SetConsoleScreenBufferSize(out, size);
  SetConsoleWindowInfo(out, TRUE, &window);
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(out, &info);
  CloseHandle(out);
  // Window edges are inclusive: 0 to 79 is 80 columns.
  ASSERT_EQ(info.srWindow.Right - info.srWindow.Left + 1, cols);
  ASSERT_EQ(info.srWindow.Bottom - info.srWindow.Top + 1, rows);
}

void WindowsConsole::Open() {
  std::string error;
  ASSERT_TRUE(OpenConsoleOnPath("CONIN$", &error)) << error;
}

void WindowsConsole::Type(const TypedKey& key) { TypeAll({key}); }

void WindowsConsole::TypeAll(const std::vector<TypedKey>& keys) {
  std::vector<INPUT_RECORD> records;
  for (const TypedKey& key : keys) {
    records.push_back(KeyRecord(key, true));
    records.push_back(KeyRecord(key, false));
  }
  DWORD written = 0;
  // One write matters: the key tests expect a Ctrl-C among other keys in a single write to be read
  // as pasted text, but one written alone to raise the event.
  ASSERT_TRUE(WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written));
  ASSERT_EQ(written, records.size());
}

std::string WindowsConsole::NextKey() { return WaitKeyFor(1000); }

void WindowsConsole::PutCell(int x, int y, wchar_t ch, WORD attributes) {
  HANDLE out = OpenActiveBuffer();
  CHAR_INFO cell{};
  cell.Char.UnicodeChar = ch;
  cell.Attributes = attributes;
  SMALL_RECT area{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x), static_cast<SHORT>(y)};
  // A non-fatal check, so the handle is still closed on failure.
  EXPECT_TRUE(WriteConsoleOutputW(out, &cell, {1, 1}, {0, 0}, &area));
  CloseHandle(out);
}

CHAR_INFO WindowsConsole::CellAt(int x, int y) {
  HANDLE out = OpenActiveBuffer();
  CHAR_INFO cell{};
  SMALL_RECT area{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x), static_cast<SHORT>(y)};
  EXPECT_TRUE(ReadConsoleOutputW(out, &cell, {1, 1}, {0, 0}, &area));
  CloseHandle(out);
  return cell;
}

std::wstring WindowsConsole::TextAt(int x, int y, int count) {
  std::wstring text;
  // Counts cells, not characters: a wide character takes up two of `count`.
  for (int i = 0; i < count; ++i) text += CellAt(x + i, y).Char.UnicodeChar;
  return text;
}

CONSOLE_SCREEN_BUFFER_INFO WindowsConsole::BufferInfo() {
  HANDLE out = OpenActiveBuffer();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out, &info);
  CloseHandle(out);
  return info;
}

CONSOLE_CURSOR_INFO WindowsConsole::CursorInfo() {
  HANDLE out = OpenActiveBuffer();
  CONSOLE_CURSOR_INFO info{};
  GetConsoleCursorInfo(out, &info);
  CloseHandle(out);
  return info;
}

}  // namespace morvane::test
