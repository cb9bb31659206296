// SPDX-License-Identifier: MIT
// The line mode's console on Windows: a line read key by key from the
// console's input events (ReadConsoleInputW), so that the deadline holds
// at every key as it does on a terminal; Enter ends it, Backspace takes
// back a character, Ctrl-Z or Ctrl-D on an empty line is the end of input,
// each character echoed unless echo is off, and Ctrl-C left to the console
// (processed input), which raises it. Texts are kept as UTF-8; the prompts
// are written as UTF-8, the output code page set so while the form runs.
// The modes and code page as found come back at the end and on every
// console control event, before the form's own handler ends it.
#include "line_terminal.h"

#include "file_io.h"

#include "windows/wide_text.h"

#include <io.h>
#include <windows.h>

namespace morvane::form {

namespace {

using Clock = std::chrono::steady_clock;

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD foundMode = 0;
UINT foundCodePage = 0;
bool echo = true;
int outputFd = -1;

void PutBack() {
  if (input == INVALID_HANDLE_VALUE) return;
  SetConsoleMode(input, foundMode);
  if (foundCodePage) SetConsoleOutputCP(foundCodePage);
}

// Runs before the form's handler (installed earlier), which ends the form.
BOOL WINAPI OnControlEvent(DWORD) {
  PutBack();
  return FALSE;
}

void Show(std::wstring_view text) {
  DWORD done = 0;
  if (output != INVALID_HANDLE_VALUE) WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

}  // namespace

void TakeLineTerminal(int fd) {
  outputFd = fd;
  intptr_t out = _get_osfhandle(fd);
  output = out == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(out);
  input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  GetConsoleMode(input, &foundMode);
  foundCodePage = GetConsoleOutputCP();
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  SetConsoleOutputCP(CP_UTF8);
  echo = true;
  DWORD keys = (foundMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT)) |
               ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, keys);
}

void SetLineEcho(bool on) { echo = on; }

void ShowPrompt(std::string_view prompt) { WriteAll(outputFd, prompt); }

// No job control on Windows: a prompt never needs showing again.
void SetResumePrompt(std::string_view) {}

// Key by key, what follows a line's Enter stays in the console's input for
// the next prompt, so `pending` stays empty here.
LineRead ReadTerminalLine(int, std::optional<Clock::time_point> deadline, std::string&, std::string& line) {
  line.clear();
  if (input == INVALID_HANDLE_VALUE) return LineRead::Lost;
  std::wstring typed;
  for (;;) {
    DWORD wait = INFINITE;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return LineRead::Late;
      wait = static_cast<DWORD>(left);
    }
    DWORD ready = WaitForSingleObject(input, wait);
    if (ready == WAIT_TIMEOUT) return LineRead::Late;
    if (ready != WAIT_OBJECT_0) return LineRead::Lost;
    // One event at a time: what follows a line's Enter (a paste of several
    // answers) stays for the next prompt.
    INPUT_RECORD event;
    DWORD n = 0;
    if (!ReadConsoleInputW(input, &event, 1, &n)) return LineRead::Lost;
    if (n == 0 || event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    wchar_t c = key.uChar.UnicodeChar;
    bool ctrl = key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
    bool endOfInput = c == 0x1a || c == 0x04 || (ctrl && (key.wVirtualKeyCode == 'Z' || key.wVirtualKeyCode == 'D'));
    for (WORD repeat = std::max<WORD>(1, key.wRepeatCount); repeat > 0; --repeat) {
      if (key.wVirtualKeyCode == VK_RETURN || c == L'\r' || c == L'\n') {
        Show(L"\r\n");
        line = Utf8FromWide(typed);
        return LineRead::Line;
      }
      if (endOfInput) {  // Ctrl-Z, Ctrl-D: a started line ends too
        Show(L"\r\n");
        line = Utf8FromWide(typed);
        return typed.empty() ? LineRead::End : LineRead::Line;
      }
      if (key.wVirtualKeyCode == VK_BACK || c == 0x08) {
        if (typed.empty()) continue;
        bool pair = typed.size() >= 2 && IS_LOW_SURROGATE(typed.back()) && IS_HIGH_SURROGATE(typed[typed.size() - 2]);
        typed.resize(typed.size() - (pair ? 2 : 1));
        if (echo) Show(L"\b \b");
      } else if (c >= 0x20 && c != 0x7f) {
        typed += c;
        if (echo) Show(std::wstring_view(&c, 1));
      }
    }
  }
}

void GiveBackLineTerminal() {
  if (input == INVALID_HANDLE_VALUE) return;
  FlushConsoleInputBuffer(input);
  PutBack();
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  CloseHandle(input);
  input = output = INVALID_HANDLE_VALUE;
}

}  // namespace morvane::form
