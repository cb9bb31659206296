// SPDX-License-Identifier: MIT
// The console's back end on a Windows console (console/backend/backend.h),
// through the classic console API that every Windows console host has: key
// and mouse events read with ReadConsoleInputW after a wait on the input
// handle; the page written as cells with WriteConsoleOutputW, the rows that
// changed only, through the window a smaller console shows of it; the
// cursor placed and shaped with SetConsoleCursorPosition and
// SetConsoleCursorInfo. The page is drawn in the console's window onto its
// screen buffer, from the window's top left, as on a terminal's screen.
// console_host.cpp owns the console and gives it back.
#include "console/backend/backend.h"

#include "console/keys/key_queue.h"
#include "console/screen/screen_ops.h"
#include "console/screen/shown_state.h"
#include "console/screen/window.h"
#include "console/windows/console_cells.h"
#include "console/windows/console_host.h"
#include "console/windows/console_keys.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace morvane::detail {

namespace {

// Input records taken in one read.
constexpr DWORD kReadRecords = 128;
// Each Beep rings once, but a burst (a paste of refused characters) rings
// no more than this many times in one update.
constexpr unsigned long kMaxBellsPerUpdate = 4;
// A key held down repeats; a record may stand for many presses.
constexpr int kMaxRepeat = 64;

struct WindowsState {
  ConsoleHandles handles;
  bool inputLost = false;
  ConsoleKeyState keys;
  // What the console shows, in page positions, as ConsoleCells.
  ShownState shown;
  std::array<ConsoleCell, kScreenRows * kScreenCols> cells{};
  // The console's window onto its buffer: where row 1, column 1 of the
  // console as the user sees it lies.
  SHORT originX = 0;
  SHORT originY = 0;
  bool mouse = false;
  DWORD buttons = 0;  // the mouse buttons held at the last mouse event
};

WindowsState win;

std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1)); }

// The console's window now: a change of size or place means all is
// painted afresh (a host need not send WINDOW_BUFFER_SIZE_EVENT; wine's
// does not).
void FollowConsoleSize() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(win.handles.output, &info)) return;
  int cols = info.srWindow.Right - info.srWindow.Left + 1;
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (cols != win.shown.cols || rows != win.shown.rows || info.srWindow.Left != win.originX ||
      info.srWindow.Top != win.originY) {
    win.shown.valid = false;
    win.shown.cols = std::max(1, cols);
    win.shown.rows = std::max(1, rows);
    win.originX = info.srWindow.Left;
    win.originY = info.srWindow.Top;
  }
}

// The page cell the console shows at window column `col` of `row`, with
// the window's edges cutting a wide character.
ConsoleCell WantedCell(const ScreenModel& model, int row, int col, int left, int right) {
  return ConsoleCellAt(model, row, col, col == left && left > 1, col == right && right < kScreenCols);
}

// Writes the cells of `row` from `first` to `last` (page columns).
void WriteSpan(const ScreenModel& model, int row, int first, int last, int right) {
  std::array<CHAR_INFO, kScreenCols> line{};
  for (int col = first; col <= last; ++col) {
    ConsoleCell cell = WantedCell(model, row, col, win.shown.left, right);
    win.cells[Index(row, col)] = cell;
    CHAR_INFO& out = line[static_cast<std::size_t>(col - first)];
    out.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
    out.Attributes = cell.attributes;
  }
  SHORT x = static_cast<SHORT>(win.originX + (first - win.shown.left));
  SHORT y = static_cast<SHORT>(win.originY + (row - win.shown.top));
  SMALL_RECT area{x, y, static_cast<SHORT>(x + (last - first)), y};
  WriteConsoleOutputW(win.handles.output, line.data(), {static_cast<SHORT>(last - first + 1), 1}, {0, 0}, &area);
}

// Blanks, in the console's own colours, what the window shows beyond the
// page: the columns right of column 80 and the rows below row 25, as a
// terminal larger than the page shows them.
void BlankBeyondPage(int bottom, int right) {
  ShownState& s = win.shown;
  auto blank = [](SHORT x, SHORT y, DWORD count) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(win.handles.output, L' ', count, {x, y}, &done);
    FillConsoleOutputAttribute(win.handles.output, win.handles.userAttributes, count, {x, y}, &done);
  };
  int pageCols = right - s.left + 1;
  int pageRows = bottom - s.top + 1;
  if (s.cols > pageCols) {
    for (int y = 0; y < pageRows; ++y) {
      blank(static_cast<SHORT>(win.originX + pageCols), static_cast<SHORT>(win.originY + y),
            static_cast<DWORD>(s.cols - pageCols));
    }
  }
  for (int y = pageRows; y < s.rows; ++y) {
    blank(win.originX, static_cast<SHORT>(win.originY + y), static_cast<DWORD>(s.cols));
  }
}

void PlaceCursor(const ScreenModel& model, int bottom, int right) {
  ShownState& s = win.shown;
  bool inside = model.cursorRow >= s.top && model.cursorRow <= bottom && model.cursorCol >= s.left &&
                model.cursorCol <= right;
  int visible = model.cursorVisible && inside ? 1 : 0;
  if (inside && (model.cursorRow != s.cursorRow || model.cursorCol != s.cursorCol)) {
    SetConsoleCursorPosition(win.handles.output, {static_cast<SHORT>(win.originX + model.cursorCol - s.left),
                                                  static_cast<SHORT>(win.originY + model.cursorRow - s.top)});
    s.cursorRow = model.cursorRow;
    s.cursorCol = model.cursorCol;
  }
  if (visible != s.visible || model.cursorTop != s.shapeTop || model.cursorBottom != s.shapeBottom) {
    // The shape as the part of the cell it fills: lines 6-7 of 8 a quarter,
    // 4-7 a half.
    int lines = std::clamp(model.cursorBottom - model.cursorTop + 1, 1, 8);
    CONSOLE_CURSOR_INFO info{static_cast<DWORD>(lines * 100 / 8), visible ? TRUE : FALSE};
    SetConsoleCursorInfo(win.handles.output, &info);
    s.visible = visible;
    s.shapeTop = model.cursorTop;
    s.shapeBottom = model.cursorBottom;
  }
}

void RingBells(const ScreenModel& model) {
  unsigned long rings = std::min(model.bellCount - win.shown.bellCount, kMaxBellsPerUpdate);
  win.shown.bellCount = model.bellCount;
  for (unsigned long n = 0; n < rings; ++n) {
    DWORD written = 0;
    WriteConsoleW(win.handles.output, L"\a", 1, &written, nullptr);
  }
}

// Brings the console up to date with `model`: the rows the model's
// operations touched (every row the window shows after a move or a
// resize), each as one write of the cells that differ from what it shows.
void Flush(ScreenModel& model) {
  if (ConsoleRetakeIfGivenBack()) win.shown.valid = false;
  FollowConsoleSize();
  ShownState& s = win.shown;
  bool all = !s.valid;
  if (PlaceWindow(model, s)) all = true;
  int bottom = std::min(kScreenRows, s.top + s.rows - 1);
  int right = std::min(kScreenCols, s.left + s.cols - 1);
  for (int row = s.top; row <= bottom; ++row) {
    const ScreenModel::ChangedSpan& changed = model.changed[static_cast<std::size_t>(row - 1)];
    if (!all && changed.first == 0) continue;
    // A wide character's other half may change with the touched cells.
    int from = all ? s.left : std::max(s.left, changed.first - 1);
    int to = all ? right : std::min(right, changed.last + 1);
    int first = 0, last = 0;
    for (int col = from; col <= to; ++col) {
      if (all || WantedCell(model, row, col, s.left, right) != win.cells[Index(row, col)]) {
        if (first == 0) first = col;
        last = col;
      }
    }
    if (first != 0) WriteSpan(model, row, first, last, right);
  }
  if (all) {
    BlankBeyondPage(bottom, right);
    ConsoleSetPageBottom({win.originX, static_cast<SHORT>(win.originY + bottom - s.top)});
    s.cursorRow = s.cursorCol = 0;
    s.visible = s.shapeTop = s.shapeBottom = -1;
  }
  s.valid = true;
  ForgetTouched(model);
  RingBells(model);
  PlaceCursor(model, bottom, right);
}

// A left click, as the key of the page cell the console shows there.
void TakeMouse(const MOUSE_EVENT_RECORD& m, KeyQueue& queue) {
  DWORD pressed = m.dwButtonState & ~win.buttons;
  win.buttons = m.dwButtonState;
  if (!win.mouse || m.dwEventFlags != 0 || !(pressed & FROM_LEFT_1ST_BUTTON_PRESSED)) return;
  int row = m.dwMousePosition.Y - win.originY + 1;
  int col = m.dwMousePosition.X - win.originX + 1;
  if (row < 1 || col < 1 || row > win.shown.rows || col > win.shown.cols) return;
  std::string key = MouseClickKey(row, col);
  if (ParseMouseClick(key)) QueueKey(queue, ClickThroughWindow(std::move(key), win.shown), false);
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
        win.shown.valid = false;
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

void BackendForgetShown() { win.shown.valid = false; }

void BackendSetMouseReporting(bool on) {
  win.mouse = on;
  ConsoleSetMouse(on);
}

void BackendKeepKeyboard(bool keep) {
  keyboardKept = keep;
  if (!keep) ReleaseKeyboard();
}

}  // namespace morvane::detail
