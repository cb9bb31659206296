// SPDX-License-Identifier: MIT
// morvane-form: a form on the terminal for shell scripts and any program
// that can run a command. The form is drawn on the controlling terminal
// (/dev/tty), whatever standard input, output and error are; the answers go
// to standard output (or --output, --output-fd) once the terminal is as it
// was. See morvane-form.1 for the whole reference.
#include "answers.h"
#include "command_line.h"
#include "ending_signals.h"
#include "field_checks.h"
#include "file_io.h"
#include "form_load.h"
#include "layout.h"
#include "line_form.h"
#include "output_file.h"
#include "screen_form.h"
#include "text_rules.h"
#include "usage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace morvane::form;

namespace {

// One line on standard error, whatever the names and texts it quotes hold.
int Fail(int status, const std::string& message) {
  std::string line = "morvane-form: " + OneLine(message) + "\n";
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
  return status;
}

// The form file --form names, read whole; standard input for "-".
bool ReadFormFile(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    if (!ReadAll(STDIN_FILENO, text)) return error = "cannot read the form file from standard input", false;
    return true;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return error = "cannot read the form file " + path + ": " + std::strerror(errno), false;
  bool read = ReadAll(fd, text);
  close(fd);
  if (!read) return error = "cannot read the form file " + path + ": " + std::strerror(errno), false;
  return true;
}

// The form file's form, then the command line's fields and options.
bool LoadWholeForm(const CommandLine& cl, FormDef& form, std::string& error) {
  if (!cl.formPath) return LoadForm(cl, nullptr, form, error);
  std::string text;
  return ReadFormFile(*cl.formPath, text, error) && LoadForm(cl, &text, form, error);
}

// The terminal, for the hang-up handler: whether it is still there.
int formTty = -1;

// A hang-up that took the terminal with it ends the form with its own
// status; one sent with `kill` ends it by the signal.
void OnHangUp(int) { EndOnHangUp(formTty); }

// Ctrl-C, Ctrl-\ and SIGTERM end the form by their signal, as for any
// command; a check still running goes with it. The console calls these
// handlers (installed before it opened) with the terminal still raw and
// silent (consoleSettings.hostHandlersKeepTerminal), so nothing typed
// meanwhile is echoed; the signal ends the program as the handler returns,
// once the console has given the terminal back.
void OnEnding(int sig) { EndBySignalOnReturn(sig); }
void OnScreenHangUp(int) { EndOnHangUpOnReturn(formTty); }

// A hidden field's text must never reach a core file (Ctrl-\ dumps one
// where the limit allows): none for this command, nor for its checks, which
// inherit the limit.
void ForbidCoreDumps() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(argc, argv, cl, error)) return Fail(kExitUsage, error);
  if (cl.action == CommandLine::Action::Help) return WriteAll(STDOUT_FILENO, UsageText()) ? 0 : kExitOutputFailed;
  if (cl.action == CommandLine::Action::Version) {
    return WriteAll(STDOUT_FILENO, std::string("morvane-form ") + MORVANE_FORM_VERSION + "\n") ? 0 : kExitOutputFailed;
  }

  FormDef form;
  bool utf8 = LocaleIsUtf8();
  if (!LoadWholeForm(cl, form, error)) return Fail(kExitUsage, error);
  for (const FieldDef& f : form.fields) {
    if (f.hidden) ForbidCoreDumps();
  }
  // The regular expressions match characters of the locale, not bytes; its
  // data is loaded only for a form that has one.
  for (const FieldDef& f : form.fields) {
    if (f.match) std::setlocale(LC_CTYPE, "");
  }
  bool lineMode = false;
  Page page;
  if (!PrepareForm(form, utf8, lineMode, page, error)) return Fail(kExitUsage, error);

  // Where the answers go, looked at now: a file that cannot be written is
  // found before the user types anything.
  int outFd = form.outputFd >= 0 ? form.outputFd : STDOUT_FILENO;
  int fileFd = -1;
  if (!form.outputFile.empty() && !PrepareOutputFile(form.outputFile, fileFd, error)) {
    return Fail(kExitUsage, error);
  }

  int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return Fail(kExitNoTerminal, std::string("no terminal to draw on (/dev/tty: ") + std::strerror(errno) + ")");
  formTty = tty;
  signal(SIGHUP, OnHangUp);
  // Laid out again for the terminal's height, which moves the message line
  // and key hint into view on a terminal shorter than the page.
  winsize size{};
  if (!lineMode && ioctl(tty, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_row < kHintRow) {
    LayOut(form, utf8, page, error, size.ws_row);
  }

  // The line mode takes these itself, with the terminal's settings.
  FormResult result;
  if (!lineMode) {
    for (int sig : {SIGINT, SIGQUIT, SIGTERM}) signal(sig, OnEnding);
    signal(SIGHUP, OnScreenHangUp);
  }
  if (lineMode) {
    RunLineForm(form, tty, utf8, result);
  } else if (!RunScreenForm(form, page, tty, utf8, result, error)) {
    return Fail(kExitNoTerminal, "no terminal to draw on (" + error + ")");
  }
  signal(SIGHUP, SIG_IGN);  // the form is over: the answers are written whatever happens
  close(tty);

  switch (result.outcome) {
    case Outcome::Finished: break;
    case Outcome::Cancelled:
      if (!form.printOnCancel) return kExitCancelled;
      break;
    case Outcome::InputLost: return Fail(kExitInputLost, kInputLostMessage);
    case Outcome::TimedOut: return Fail(kExitTimeout, "timed out");
  }
  signal(SIGPIPE, SIG_IGN);
  std::string answers = FormatAnswers(form, result);
  if (!form.outputFile.empty()) {
    if (!WriteOutputFile(form.outputFile, fileFd, answers, error)) return Fail(kExitOutputFailed, error);
  } else if (!WriteAll(outFd, answers)) {
    return Fail(kExitOutputFailed, std::string("cannot write the answers: ") + std::strerror(errno));
  }
  return result.outcome == Outcome::Finished ? kExitFinished : kExitCancelled;
}
