// SPDX-License-Identifier: MIT
// Owning a Windows console and giving it back (console_host.h).
//
// The control handler, the crash filter and the abort handler run on other
// threads or at any moment, so giving back goes through one lock (one the
// same thread may take again, for a crash inside it) and only calls the
// console's own functions, which are safe from any thread. The
// handler gives the console back and lets the next handler act (by
// default, the end of the process); a program that lives on takes the
// console again at its next key read, once the default handler has had
// its time to end it.
#include "console/windows/console_host.h"

#include <io.h>
#include <signal.h>

#include <atomic>
#include <mutex>

namespace morvane::detail {

namespace {

// Window and mouse events; quick-edit off (ENABLE_EXTENDED_FLAGS without
// ENABLE_QUICK_EDIT_MODE) so that a click cannot freeze the program; no
// processed input, line input or echo, so that every key arrives as an
// event, Ctrl-C among them.
constexpr DWORD kRunInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
// How long the default control handler is given to end the process
// before a program that lives on takes the console again.
constexpr ULONGLONG kRetakeAfterMs = 100;
constexpr DWORD kCtrlCWaitMs = 500;

struct HostState {
  bool open = false;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;  // the buffer active at open
  // Handles opened here, closed at the end.
  HANDLE openedInput = INVALID_HANDLE_VALUE;
  HANDLE openedOutput = INVALID_HANDLE_VALUE;
  DWORD savedInputMode = 0;
  DWORD savedOutputMode = 0;
  CONSOLE_CURSOR_INFO savedCursor{};
  COORD pageBottom{};  // the start of the page's last row in the buffer
  DWORD runInputMode = kRunInputMode;
  bool processedInput = false;
  bool taken = false;  // our modes are in force
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
  void (*previousAbort)(int) = SIG_DFL;
  HANDLE handlerDone = nullptr;
};

HostState host;
std::recursive_mutex hostLock;
std::atomic<bool> givenBackByHandler{false};
std::atomic<ULONGLONG> givenBackAt{0};

// Pre: hostLock held.
DWORD InputMode() { return host.runInputMode | (host.processedInput ? ENABLE_PROCESSED_INPUT : 0); }

// Writing at the right edge does not wrap; the bell is written as BEL.
constexpr DWORD kRunOutputMode = ENABLE_PROCESSED_OUTPUT;

// Pre: hostLock held.
void PutOurModes() {
  SetConsoleMode(host.input, InputMode());
  SetConsoleMode(host.output, kRunOutputMode);
  host.taken = true;
}

// Pre: hostLock held. The cursor goes to the start of the page's last row
// and a line break takes it below (scrolling the buffer when the page
// ends at its bottom), then the modes and the cursor's looks as found.
void PutUserModes() {
  if (!host.taken) return;
  host.taken = false;
  SetConsoleMode(host.input, host.savedInputMode);
  SetConsoleMode(host.output, ENABLE_PROCESSED_OUTPUT);
  SetConsoleCursorPosition(host.output, host.pageBottom);
  DWORD written = 0;
  WriteConsoleW(host.output, L"\r\n", 2, &written, nullptr);
  SetConsoleMode(host.output, host.savedOutputMode);
  SetConsoleCursorInfo(host.output, &host.savedCursor);
}

void GiveBackNow() {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  PutUserModes();
}

BOOL WINAPI OnControlEvent(DWORD /*type*/) {
  GiveBackNow();
  givenBackAt = GetTickCount64();
  givenBackByHandler = true;
  if (host.handlerDone) SetEvent(host.handlerDone);
  return FALSE;  // the next handler acts: by default the process ends
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  GiveBackNow();
  return host.previousFilter ? host.previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int sig) {
  GiveBackNow();
  signal(sig, host.previousAbort == SIG_ERR ? SIG_DFL : host.previousAbort);
  raise(sig);
}

std::wstring Widen(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (n > 0) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), message.data(), size, nullptr, nullptr);
  }
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

HANDLE OpenConsoleFile(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

bool IsConsoleInput(HANDLE h) {
  DWORD mode = 0, events = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) &&
         GetNumberOfConsoleInputEvents(h, &events);
}

bool IsConsoleOutput(HANDLE h) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleScreenBufferInfo(h, &info);
}

void CloseOpened() {
  if (host.openedInput != INVALID_HANDLE_VALUE) CloseHandle(host.openedInput);
  if (host.openedOutput != INVALID_HANDLE_VALUE) CloseHandle(host.openedOutput);
  host.openedInput = host.openedOutput = INVALID_HANDLE_VALUE;
}

// The input and output handles `choice` names, or false with the reason.
bool FindHandles(const TerminalChoice& choice, std::string* error) {
  auto fail = [&](std::string reason) {
    CloseOpened();
    if (error) *error = std::move(reason);
    return false;
  };
  switch (choice.kind) {
    case TerminalChoice::Kind::StandardStreams:
      host.input = GetStdHandle(STD_INPUT_HANDLE);
      host.output = GetStdHandle(STD_OUTPUT_HANDLE);
      if (!IsConsoleInput(host.input)) return fail("standard input is not a console");
      if (!IsConsoleOutput(host.output)) return fail("standard output is not a console");
      return true;
    case TerminalChoice::Kind::Descriptor: {
      intptr_t h = choice.fd < 0 ? -1 : _get_osfhandle(choice.fd);
      host.input = reinterpret_cast<HANDLE>(h);
      if (h == -1 || !IsConsoleInput(host.input)) {
        return fail("descriptor " + std::to_string(choice.fd) + " is not a console");
      }
      break;
    }
    case TerminalChoice::Kind::Path: {
      host.openedInput = OpenConsoleFile(Widen(choice.path).c_str());
      if (host.openedInput == INVALID_HANDLE_VALUE) {
        return fail("cannot open " + choice.path + ": " + SystemMessage(GetLastError()));
      }
      host.input = host.openedInput;
      if (!IsConsoleInput(host.input)) return fail(choice.path + " is not a console");
      break;
    }
  }
  // The console of that input draws on its active screen buffer.
  host.openedOutput = OpenConsoleFile(L"CONOUT$");
  host.output = host.openedOutput;
  if (!IsConsoleOutput(host.output)) return fail("the console has no screen buffer to draw on");
  return true;
}

}  // namespace

bool ConsoleTake(const TerminalChoice& choice, ConsoleHandles* handles, std::string* error) {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  if (host.open) return true;
  host = HostState{};
  if (!FindHandles(choice, error)) return false;
  GetConsoleMode(host.input, &host.savedInputMode);
  GetConsoleMode(host.output, &host.savedOutputMode);
  GetConsoleCursorInfo(host.output, &host.savedCursor);
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(host.output, &info);
  handles->userAttributes = info.wAttributes;
  host.pageBottom = {info.srWindow.Left, info.srWindow.Top};
  host.handlerDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  givenBackByHandler = false;
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  host.previousFilter = SetUnhandledExceptionFilter(OnCrash);
  host.previousAbort = signal(SIGABRT, OnAbort);
  PutOurModes();
  host.open = true;
  handles->input = host.input;
  handles->output = host.output;
  return true;
}

void ConsoleGiveBack() {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  if (!host.open) return;
  PutUserModes();
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  SetUnhandledExceptionFilter(host.previousFilter);
  signal(SIGABRT, host.previousAbort == SIG_ERR ? SIG_DFL : host.previousAbort);
  if (host.handlerDone) CloseHandle(host.handlerDone);
  CloseOpened();
  host = HostState{};
}

void ConsoleSetPageBottom(COORD lastRowStart) {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  host.pageBottom = lastRowStart;
}

bool ConsoleRetakeIfGivenBack() {
  if (!givenBackByHandler) return false;
  ULONGLONG since = GetTickCount64() - givenBackAt;
  if (since < kRetakeAfterMs) Sleep(static_cast<DWORD>(kRetakeAfterMs - since));
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  givenBackByHandler = false;
  if (!host.open || host.taken) return false;
  PutOurModes();
  return true;
}

void ConsoleSetMouse(bool on) {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  if (!host.open) return;
  host.runInputMode = on ? (kRunInputMode | ENABLE_MOUSE_INPUT) : kRunInputMode;
  if (host.taken) SetConsoleMode(host.input, InputMode());
}

void ConsoleSetProcessedInput(bool on) {
  std::lock_guard<std::recursive_mutex> lock(hostLock);
  if (!host.open || host.processedInput == on) return;
  host.processedInput = on;
  if (host.taken) SetConsoleMode(host.input, InputMode());
}

void ConsoleRaiseCtrlC() {
  if (host.handlerDone) ResetEvent(host.handlerDone);
  if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) && host.handlerDone) {
    WaitForSingleObject(host.handlerDone, kCtrlCWaitMs);
  }
}

}  // namespace morvane::detail
