// SPDX-License-Identifier: MIT
// The console's back end on a Windows console (console/backend/backend.h),
// through the classic console API that every Windows console host has: key
// and mouse events read with ReadConsoleInputW after a wait on the input
// handle (console_keys.cpp folds them into PC keys); the page painted as
// console cells (console_paint.cpp) in the console's window onto its screen
// buffer, from the window's top left, as on a terminal's screen.
// console_host.cpp owns the console and gives it back.
#include "console/backend/backend.h"

#include "console/keys/key_queue.h"
#include "console/screen/window.h"
#include "console/windows/console_host.h"
#include "console/windows/console_keys.h"
#include "console/windows/console_paint.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace morvane::detail {

namespace {

// Input records taken in one read.
constexpr DWORD kReadRecords = 128;
// A key held down repeats; a record may stand for many presses.
constexpr int kMaxRepeat = 64;

struct WindowsState {
  ConsoleHandles handles;
  bool inputLost = false;
  ConsoleKeyState keys;
  ConsolePage page;  // what the console shows
  bool mouse = false;
  DWORD buttons = 0;  // the mouse buttons held at the last mouse event
};

WindowsState win;

// Brings the console up to date with `model`, all of it afresh after a
// control handler gave the console back and the program went on.
void Flush(ScreenModel& model) {
  if (ConsoleRetakeIfGivenBack()) win.page.shown.valid = false;
  PaintConsole(model, win.page);
}

// A left click, as the key of the page cell the console shows there.
void TakeMouse(const MOUSE_EVENT_RECORD& m, KeyQueue& queue) {
  DWORD pressed = m.dwButtonState & ~win.buttons;
  win.buttons = m.dwButtonState;
  if (!win.mouse || m.dwEventFlags != 0 || !(pressed & FROM_LEFT_1ST_BUTTON_PRESSED)) return;
  int row = m.dwMousePosition.Y - win.page.originY + 1;
  int col = m.dwMousePosition.X - win.page.originX + 1;
  if (row < 1 || col < 1 || row > win.page.shown.rows || col > win.page.shown.cols) return;
  std::string key = MouseClickKey(row, col);
  if (ParseMouseClick(key)) QueueKey(queue, ClickThroughWindow(std::move(key), win.page.shown), false);
}

// Reads what waits in the console's input and queues its keys. A read of
// many character keys at once is a paste (a console hands one over as
// key events): a Ctrl-C in it is a character, never raised.
void ReadConsoleEvents(ScreenModel& model, KeyQueue& queue) {
  std::array<INPUT_RECORD, kReadRecords> records;
  DWORD count = 0;
  if (!ReadConsoleInputW(win.handles.input, records.data(), kReadRecords, &count)) {
    win.inputLost = true;
    return;
  }
  int characterKeys = 0;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.UnicodeChar != 0) {
      ++characterKeys;
    }
  }
  bool pasted = characterKeys > 1;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& r = records[i];
    switch (r.EventType) {
      case KEY_EVENT: {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        ConsoleKeyEvent event{k.bKeyDown != FALSE, k.wVirtualKeyCode, k.dwControlKeyState,
                              static_cast<char16_t>(k.uChar.UnicodeChar), k.wRepeatCount};
        if (!pasted && IsTypedCtrlC(event)) {
          Flush(model);
          ConsoleRaiseCtrlC();
          continue;
        }
        std::string key = KeyFromConsoleEvent(event, win.keys);
        if (key.empty()) continue;
        int repeat = std::clamp<int>(event.repeat, 1, kMaxRepeat);
        for (int n = 0; n < repeat; ++n) QueueKey(queue, key, pasted);
        WipeString(key);
        break;
      }
      case MOUSE_EVENT:
        TakeMouse(r.Event.MouseEvent, queue);
        break;
      case WINDOW_BUFFER_SIZE_EVENT:
        win.page.shown.valid = false;
        break;
      default:
        break;  // focus and menu events
    }
  }
  SecureZeroMemory(records.data(), sizeof records);
}

// Waits at most `idleMs` (kWaitForever: no bound) for input and reads it.
void WaitAndRead(ScreenModel& model, KeyQueue& queue, int idleMs) {
  DWORD timeout = idleMs == kWaitForever ? INFINITE : static_cast<DWORD>(std::max(0, idleMs));
  DWORD woke = WaitForSingleObject(win.handles.input, timeout);
  if (woke == WAIT_OBJECT_0) {
    ReadConsoleEvents(model, queue);
  } else if (woke == WAIT_FAILED) {
    win.inputLost = true;
  }
}

// While the console reads keys, a typed Ctrl-C arrives as a key (raised
// here, never from a paste); once a key goes to the program, the console
// acts on Ctrl-C itself until the next read. While the keyboard is kept
// (BackendKeepKeyboard) the caller is back for the next key at once, and
// the mode stays.
bool keyboardHeld = false;
bool keyboardKept = false;

void HoldKeyboard() {
  if (keyboardHeld) return;
  keyboardHeld = true;
  ConsoleSetProcessedInput(false);
}

void ReleaseKeyboard() {
  if (!keyboardHeld) return;
  keyboardHeld = false;
  ConsoleSetProcessedInput(true);
}

std::string HandOut(std::string key) {
  if (!keyboardKept) ReleaseKeyboard();
  return key;
}

}  // namespace

bool BackendOpen(const TerminalChoice& choice, std::string* error) {
  win = WindowsState{};
  if (!ConsoleTake(choice, &win.handles, error)) return false;
  win.page.output = win.handles.output;
  win.page.userAttributes = win.handles.userAttributes;
  // The program has the keyboard until it reads a key.
  keyboardHeld = true;
  keyboardKept = false;
  ReleaseKeyboard();
  return true;
}

void BackendClose() {
  ConsoleGiveBack();
  win.handles = ConsoleHandles{};
}

// A Windows process has no forked children that share its console state.
bool BackendOwnsTerminal() { return true; }

// One round of reading: the next key, or "" after sleeping at most
// `idleMs` for one. The screen is brought up to date before the wait.
std::string BackendNextKey(ScreenModel& model, KeyQueue& queue, int idleMs) {
  HoldKeyboard();
  if (HaveKey(queue)) return HandOut(TakeKey(queue));
  if (!win.inputLost) {
    Flush(model);
    WaitAndRead(model, queue, idleMs);
    if (HaveKey(queue)) return HandOut(TakeKey(queue));
  }
  return HandOut({});
}

bool BackendInputLost() { return win.inputLost; }

void BackendPaint(ScreenModel& model) { Flush(model); }

void BackendForgetShown() { win.page.shown.valid = false; }

void BackendSetMouseReporting(bool on) {
  win.mouse = on;
  ConsoleSetMouse(on);
}

void BackendKeepKeyboard(bool keep) {
  keyboardKept = keep;
  if (!keep) ReleaseKeyboard();
}

// POSIX terminals only: here the console's control handler gives the
// console's modes back at a Ctrl-C, Ctrl-Break or close before any
// handler of the host's runs, and the next key read takes them again.
void BackendKeepTerminalForHostHandlers(bool) {}

}  // namespace morvane::detail
