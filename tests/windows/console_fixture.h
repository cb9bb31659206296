// SPDX-License-Identifier: MIT
// A fixture that opens the console on the real Windows console ("CONIN$"),
// types into it as a keyboard would and reads its screen buffer back.
#pragma once

#include <morvane/console.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace morvane::test {

// One key as the console reports it.
struct TypedKey {
  WORD virtualKey = 0;
  DWORD controlState = 0;
  wchar_t ch = 0;
};

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the console's screen buffer (and window) to `cols` x `rows`: the
  // user's before the console opens, the program's own after.
  void SetConsoleSize(int cols, int rows);
  // Opens the console on "CONIN$", and fails the test if it cannot.
  void Open();

  // Puts the key's press and release into the console's input in one write.
  void Type(const TypedKey& key);
  void TypeAll(const std::vector<TypedKey>& keys);  // one write for all
  // The next key string within a second ("" if none came).
  std::string NextKey();

  // Writes one cell straight into the console's active screen buffer, as
  // something other than the program would.
  void PutCell(int x, int y, wchar_t ch, WORD attributes);
  // The cell the console's active screen buffer shows at 0-based (x, y).
  CHAR_INFO CellAt(int x, int y);
  // `count` characters of row y from x, as UTF-16.
  std::wstring TextAt(int x, int y, int count);
  CONSOLE_SCREEN_BUFFER_INFO BufferInfo();
  CONSOLE_CURSOR_INFO CursorInfo();

  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD modeFound = 0;
};

std::string Utf8(const std::u8string& text);

}  // namespace morvane::test
