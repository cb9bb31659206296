// SPDX-License-Identifier: MIT
// The form's console on Windows: `ttyFd` is a descriptor on the console's
// input (CONIN$); its size and the page are the active screen buffer's
// (CONOUT$), in the console's window.
#include "form_terminal.h"

#include <morvane/console_types.h>

#include <io.h>
#include <windows.h>

namespace morvane::form {

namespace {

// The console's active screen buffer, whatever the standard handles are.
HANDLE OpenScreenBuffer() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

int TerminalRows(int) {
  HANDLE screen = OpenScreenBuffer();
  if (screen == INVALID_HANDLE_VALUE) return morvane::kScreenRows;
  CONSOLE_SCREEN_BUFFER_INFO info;
  int rows = GetConsoleScreenBufferInfo(screen, &info) ? info.srWindow.Bottom - info.srWindow.Top + 1 : morvane::kScreenRows;
  CloseHandle(screen);
  return rows;
}

void DiscardTypedAhead(int ttyFd) {
  intptr_t input = _get_osfhandle(ttyFd);
  if (input != -1) FlushConsoleInputBuffer(reinterpret_cast<HANDLE>(input));
}

void TakeDownThePage(int) {
  HANDLE screen = OpenScreenBuffer();
  if (screen == INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(screen, &info)) {
    // The window's rows blanked in the console's own colours (those it
    // gives new text), the cursor at the window's top left.
    SMALL_RECT window = info.srWindow;
    DWORD width = static_cast<DWORD>(info.dwSize.X);
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
      DWORD done = 0;
      FillConsoleOutputCharacterW(screen, L' ', width, COORD{0, row}, &done);
      FillConsoleOutputAttribute(screen, info.wAttributes, width, COORD{0, row}, &done);
    }
    SetConsoleCursorPosition(screen, COORD{window.Left, window.Top});
  }
  CloseHandle(screen);
}

}  // namespace morvane::form
