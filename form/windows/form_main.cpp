// SPDX-License-Identifier: MIT
// morvane-form on Windows: the form drawn on the console (CONIN$ and
// CONOUT$), whatever standard input, output and error are; the answers go
// to standard output (or --output, --output-fd) once the console is as it
// was, in the same formats and with the same exit statuses as on POSIX.
// Its texts are UTF-8 throughout: the command line is read as Unicode,
// the console shows Unicode, and the answers are written as UTF-8.
#include "answers.h"
#include "command_line.h"
#include "field_checks.h"
#include "file_io.h"
#include "form_load.h"
#include "form_terminal.h"
#include "layout.h"
#include "line_form.h"
#include "output_file.h"
#include "manual_text.h"
#include "screen_form.h"
#include "text_rules.h"
#include "windows/wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// CommandLineToArgvW, after windows.h
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace morvane::form;

namespace {

// One line on standard error, whatever the names and texts it quotes hold.
int Fail(int status, const std::string& message) {
  WriteAll(_fileno(stderr), "morvane-form: " + OneLine(message) + "\n");
  return status;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n ? Utf8FromWide(std::wstring_view(text, n)) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// The command line as UTF-8, from its Unicode form (the C runtime's argv
// holds the ANSI code page's, which loses what that lacks).
std::vector<std::string> Arguments() {
  int argc = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; wide && i < argc; ++i) args.push_back(Utf8FromWide(wide[i]));
  if (wide) LocalFree(wide);
  return args;
}

// The form file --form names, read whole; standard input for "-".
bool ReadFormFile(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    if (!ReadAll(_fileno(stdin), text)) return error = "cannot read the form file from standard input", false;
    return true;
  }
  int fd = _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return error = "cannot read the form file " + path + ": " + std::strerror(errno), false;
  bool read = ReadAll(fd, text);
  _close(fd);
  if (!read) return error = "cannot read the form file " + path + ": " + std::strerror(errno), false;
  return true;
}

// The form file's form, then the command line's fields and options.
bool LoadWholeForm(const CommandLine& cl, FormDef& form, std::string& error) {
  if (!cl.formPath) return LoadForm(cl, nullptr, form, error);
  std::string text;
  return ReadFormFile(*cl.formPath, text, error) && LoadForm(cl, &text, form, error);
}

// The console's control events end the form with the statuses its signals
// give on POSIX: Ctrl-C and Ctrl-Break 130, as an interrupted command;
// closing the window, logoff and shutdown 4, "the terminal was lost". A
// check still running goes with it. The console has been given back
// before this runs (its own handler, installed later, runs first).
BOOL WINAPI OnControlEvent(DWORD event) {
  KillRunningCheck();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(130);
  WriteAll(_fileno(stderr), "morvane-form: the terminal was lost\n");
  ExitProcess(kExitInputLost);
}

// A descriptor on the console's input or output (`name`: CONIN$,
// CONOUT$), whatever the standard handles are; -1 with the reason when the
// program has no console.
int OpenConsoleFile(const wchar_t* name, std::string& error) {
  std::string shown = Utf8FromWide(name);
  HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = "no console to draw on (" + shown + ": " + SystemMessage(GetLastError()) + ")";
    return -1;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    error = "no console to draw on (" + shown + ": no descriptor for it)";
  }
  return fd;
}

}  // namespace

int main() {
  // The answers and messages go out as they are: no CR added before LF.
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  std::vector<std::string> args = Arguments();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  CommandLine cl;
  std::string error;
  int out = _fileno(stdout);
  if (!ParseCommandLine(static_cast<int>(args.size()), argv.data(), cl, error)) return Fail(kExitUsage, error);
  // No man(1) here: --help is the whole manual.
  if (cl.action == CommandLine::Action::Help) {
    return WriteAll(out, ManualAsText(ManualPage())) ? 0 : kExitOutputFailed;
  }
  if (cl.action == CommandLine::Action::Version) {
    return WriteAll(out, std::string("morvane-form ") + MORVANE_FORM_VERSION + "\n") ? 0 : kExitOutputFailed;
  }

  FormDef form;
  bool utf8 = true;
  if (!LoadWholeForm(cl, form, error)) return Fail(kExitUsage, error);
  bool lineMode = false;
  Page page;
  if (!PrepareForm(form, utf8, lineMode, page, error)) return Fail(kExitUsage, error);

  // Where the answers go, looked at now: a file that cannot be written is
  // found before the user types anything.
  int outFd = form.outputFd >= 0 ? form.outputFd : out;
  int fileFd = -1;
  if (!form.outputFile.empty() && !PrepareOutputFile(form.outputFile, fileFd, error)) {
    return Fail(kExitUsage, error);
  }

  // The full screen reads the console's input and draws through the
  // library; the line mode writes its prompts on the console's output.
  int tty = OpenConsoleFile(lineMode ? L"CONOUT$" : L"CONIN$", error);
  if (tty < 0) return Fail(kExitNoTerminal, error);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  // Laid out again for the console's height, which moves the message line
  // and key hint into view on a console shorter than the page.
  int rows = TerminalRows(tty);
  if (!lineMode && rows < kHintRow) LayOut(form, utf8, page, error, rows);

  FormResult result;
  if (lineMode) {
    RunLineForm(form, tty, utf8, result);
  } else if (!RunScreenForm(form, page, tty, utf8, result, error)) {
    return Fail(kExitNoTerminal, "no console to draw on (" + error + ")");
  }
  _close(tty);

  switch (result.outcome) {
    case Outcome::Finished: break;
    case Outcome::Cancelled:
      if (!form.printOnCancel) return kExitCancelled;
      break;
    case Outcome::InputLost: return Fail(kExitInputLost, "the terminal was lost");
    case Outcome::TimedOut: return Fail(kExitTimeout, "timed out");
  }
  std::string answers = FormatAnswers(form, result);
  if (!form.outputFile.empty()) {
    if (!WriteOutputFile(form.outputFile, fileFd, answers, error)) return Fail(kExitOutputFailed, error);
  } else if (!WriteAll(outFd, answers)) {
    return Fail(kExitOutputFailed, std::string("cannot write the answers: ") + std::strerror(errno));
  }
  return result.outcome == Outcome::Finished ? kExitFinished : kExitCancelled;
}
