// SPDX-License-Identifier: MIT
// The real terminal: standard input and output, or one descriptor the host
// chose (OpenConsoleOn).
//
// While the console runs the terminal is in raw mode (no echo, no line
// editing, no flow control, CR kept as CR, no signal keys: the console
// raises Ctrl-C, Ctrl-Z and Ctrl-\ itself when they are typed, so that they
// act as usual but never from inside a paste; between key reads the input
// watcher of input_watch.h does it). Sent at open (and again after a
// stop):
//   CSI ? 7 l      auto-wrap off: nothing we write wraps or scrolls
//   CSI ? 2004 h   bracketed paste
//   CSI ? 1036 h   xterm: Alt sends an ESC prefix
//   CSI > 1 u      the kitty keyboard protocol's first level (every key,
//                  Esc too, unambiguous); not on the Linux console
//   CSI ? 1000 h CSI ? 1006 h   mouse clicks in the SGR form, while asked for
// and on every way out, built ahead of time (see BuildModeBytes):
//   CSI 0 m, the cursor to the line below the page, CSI 0 SP q (Linux
//   console: CSI ? 0 c), CSI ? 25 h, CSI ? 7 h, CSI ? 2004 l, CSI ? 1036 l,
//   CSI ? 1006 l CSI ? 1000 l (if the mouse was on), CSI < u
// then the termios settings exactly as found.
// Around those, xterm's save and restore of private modes: the modes we
// change are saved before they are switched on (CSI ? 7;1000;1006;1036;2004 s)
// and restored after the resets (the same with r), so that a terminal that
// keeps them gets back what the user had (xterm with metaSendsEscape set, a
// shell's bracketed paste) and one that ignores them is left at the
// defaults. Not on the Linux console, which has no such store. No alternate screen: the page
// stays on the screen after the program ends. Nothing here asks the
// terminal for an answer, so no answer can ever reach the shell after us;
// a terminal without the kitty protocol ignores its push and pop.
#include "console/posix/terminal.h"

#include "console/vt/color_choice.h"
#include "console/posix/fd_wait.h"
#include "console/posix/input_watch.h"
#include "console/posix/output_charset.h"
#include "console/posix/pipe.h"
#include "console/posix/terminal_state.h"

#include <morvane/console_types.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace morvane::detail {

TerminalShared terminalShared;

namespace {

constexpr char kModesOn[] = "\x1b[?7l\x1b[?2004h\x1b[?1036h";
constexpr char kModesOff[] = "\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[?1036l";
constexpr char kKittyPush[] = "\x1b[>1u";
constexpr char kKittyPop[] = "\x1b[<u";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
constexpr char kSaveModes[] = "\x1b[?7;1000;1006;1036;2004s";
constexpr char kRestoreModes[] = "\x1b[?7;1000;1006;1036;2004r";

// How long a write may wait for a terminal that does not take bytes.
constexpr int kWriteStallMs = 1000;
// The same for the writes of the signal handlers: a program told to end
// must end, even on a terminal that has stopped reading.
constexpr int kHandlerWriteMs = 100;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view TermName() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

TerminalCaps CapsFromTerm(std::string_view term) {
  TerminalCaps caps;
  // tmux and screen do not erase in the current background colour.
  caps.backgroundColorErase = !StartsWith(term, "screen") && !StartsWith(term, "tmux");
  caps.linuxConsole = StartsWith(term, "linux");
  caps.colors = ColorModeFromEnvironment();
  caps.glyphs = GlyphsForLocale();
  return caps;
}

// TERM=dumb says the terminal cannot move the cursor: the page cannot be
// drawn. An unset or empty TERM says nothing about the terminal, and the
// console needs no terminal database: it is taken as an ANSI terminal.
bool CannotAddressTheCursor(std::string_view term) { return term == "dumb"; }

// Raw input. Output processing stays as found: the renderer moves the
// cursor only by absolute and relative sequences, never by CR/LF.
//
// The driver's own signal keys (ISIG) are off too: it would act on a Ctrl-C
// byte inside a pasted text as well, and a paste must never end the program.
// The console raises the same signals itself for the same keys when they
// are typed (TerminalSignalFor), so Ctrl-C, Ctrl-Z and Ctrl-\ work as ever.
termios MakeRaw(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // read() returns as soon as one byte is there; WaitForDescriptors does the waiting.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// The Linux console has no kitty protocol, and older kernels print the
// parameters of a CSI with a '>' marker as text.
bool UsesKittyKeys() { return !terminalShared.linuxConsole; }

// xterm's private-mode store: the Linux console has none.
bool SavesModes() { return !terminalShared.linuxConsole; }

// Our modes, as switched on at open and again after a stop; the user's
// are saved first (at a resume, as the shell left them).
std::string BuildModesOn(bool mouse) {
  std::string bytes = SavesModes() ? kSaveModes : "";
  bytes += kModesOn;
  if (UsesKittyKeys()) bytes += kKittyPush;
  if (mouse) bytes += kMouseOn;
  return bytes;
}

// The restore bytes for a terminal of `rows` rows. The colours are reset
// first, so that a line scrolled in by the line feed is blank in the
// default colours. On a terminal taller than the page the cursor goes to the
// row below it; otherwise to the last row, and a line feed scrolls the page
// up by one so that the shell's prompt lands below it.
std::string BuildRestoreBytes(int rows, bool mouse) {
  std::string bytes = "\x1b[0m";
  if (rows > kScreenRows) {
    bytes += "\x1b[" + std::to_string(kScreenRows + 1) + "H";
  } else {
    bytes += "\x1b[" + std::to_string(rows) + "H\n";
  }
  bytes += terminalShared.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  bytes += kModesOff;
  if (mouse) bytes += kMouseOff;
  if (UsesKittyKeys()) bytes += kKittyPop;
  if (SavesModes()) bytes += kRestoreModes;
  return bytes;
}

void CopyInto(ByteString& target, const std::string& bytes) {
  target.size = std::min(bytes.size(), sizeof target.data);
  std::memcpy(target.data, bytes.data(), target.size);
}

// Prepares the mode bytes for the terminal's height `rows` and the mouse
// setting in the buffer the handlers do not read, then hands it over in
// one step.
void PrepareModes(int rows) {
  TerminalShared& t = terminalShared;
  int mouse = t.mouse ? 1 : 0;
  if (rows == t.modesRows && mouse == t.modesMouse) return;
  int next = 1 - t.modesIndex;
  CopyInto(t.modes[next].on, BuildModesOn(mouse != 0));
  CopyInto(t.modes[next].off, BuildRestoreBytes(rows, mouse != 0));
  t.modesIndex = next;
  t.modesRows = rows;
  t.modesMouse = mouse;
}

// The keys the terminal driver would have raised signals for.
SignalChars SignalCharsOf(const termios& saved) {
  SignalChars chars;
  if (!(saved.c_lflag & ISIG)) return chars;
  auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? static_cast<unsigned char>(0) : static_cast<unsigned char>(c); };
  chars.interrupt = key(saved.c_cc[VINTR]);
  chars.quit = key(saved.c_cc[VQUIT]);
  chars.suspend = key(saved.c_cc[VSUSP]);
  return chars;
}

void ReadSize(int* rows, int* cols) {
  winsize ws{};
  if ((ioctl(terminalShared.outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) &&
      (ioctl(terminalShared.inFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)) {
    *rows = kScreenRows;
    *cols = kScreenCols;
    return;
  }
  *rows = ws.ws_row;
  *cols = ws.ws_col;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool atExitRegistered = false;

// `exit()` restores the terminal too (after the facade's own handler has
// brought the screen up to date), but only in the process that opened it: a
// forked child that exits must not give its parent's terminal back.
void CloseAtExit() {
  if (OwnsTerminal()) TerminalClose();
}

void OpenWakePipe() {
  int fds[2];
  if (!OpenNonBlockingPipe(fds)) return;  // then signals wake the wait by EINTR only
  terminalShared.wakeRead = fds[0];
  terminalShared.wakeWrite = fds[1];
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void CloseWakePipe() {
  CloseFd(terminalShared.wakeRead);
  CloseFd(terminalShared.wakeWrite);
}

void DrainWakePipe() {
  char sink[64];
  while (read(terminalShared.wakeRead, sink, sizeof sink) > 0) {
  }
}

bool SameDevice(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && sa.st_rdev == sb.st_rdev;
}

// The terminal on `fd` opened afresh, non-blocking: a file description of
// our own, so that O_NONBLOCK reaches neither the shell nor other programs
// sharing the standard streams. -1 when it cannot be opened.
int OpenQuick(int fd, int access) {
  auto reopen = [&](const char* candidate) {
    int quick = open(candidate, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (quick < 0 || SameDevice(quick, fd)) return quick;
    close(quick);
    return -1;
  };
  // /proc first: ttyname_r may scan /dev, bringing in library code (and
  // resident pages) the program otherwise never touches.
  char procPath[32] = "/proc/self/fd/";
  char* digits = procPath + std::strlen(procPath);
  *std::to_chars(digits, procPath + sizeof procPath - 1, fd).ptr = '\0';
  if (int quick = reopen(procPath); quick >= 0) return quick;
  char path[PATH_MAX];
  return ttyname_r(fd, path, sizeof path) == 0 ? reopen(path) : -1;
}

int MillisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

}  // namespace

// ---- Async-signal-safe helpers (also used by the handlers) ---------------

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitForDescriptor(fd, true, kWriteStallMs) <= 0) return;
    } else {
      return;  // EIO, EPIPE: the terminal hung up; nothing more can be shown
    }
  }
}

void WriteBounded(const char* data, std::size_t size) {
  TerminalShared& t = terminalShared;
  int fd = t.outQuick;
  int blockingFlags = -1;  // the flags to put back, if we had to change them
  if (fd < 0) {
    // No description of our own: the shared one is made non-blocking for
    // these few bytes only.
    fd = t.outFd;
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
      blockingFlags = flags;
    }
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = kHandlerWriteMs - MillisecondsSince(start);
      if (left <= 0) break;
      if (WaitForDescriptor(fd, true, left) == 0) break;
      continue;
    }
    break;  // the terminal hung up
  }
  if (blockingFlags >= 0) fcntl(fd, F_SETFL, blockingFlags);
}

bool OwnsTerminal() { return terminalShared.owner == getpid(); }

bool InForeground() {
  pid_t foreground = tcgetpgrp(terminalShared.inFd);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

void RestoreTerminalNow(bool bounded) {
  TerminalShared& t = terminalShared;
  if (!t.raw) return;
  t.raw = 0;
  const ByteString& bytes = t.modes[t.modesIndex].off;
  if (bounded) {
    WriteBounded(bytes.data, bytes.size);
  } else {
    WriteAll(t.outFd, bytes.data, bytes.size);
  }
  tcsetattr(t.inFd, TCSANOW, &t.saved);
}

void ResumeIfForeground() {
  TerminalShared& t = terminalShared;
  if (!t.open || !t.suspended || t.raw || !OwnsTerminal()) return;
  // In the background (resumed with `bg`) the terminal belongs to the shell.
  if (!InForeground()) return;
  tcsetattr(t.inFd, TCSANOW, &t.rawMode);
  const ByteString& bytes = t.modes[t.modesIndex].on;
  WriteBounded(bytes.data, bytes.size);
  t.raw = 1;
  t.suspended = 0;
  t.repaint = 1;
  WakeReader();
  WakeInputWatch();
}

void WakeReader() {
  int fd = terminalShared.wakeWrite;
  if (fd < 0 || !OwnsTerminal()) return;
  char byte = 1;
  ssize_t ignored = write(fd, &byte, 1);  // a full pipe already wakes the reader
  (void)ignored;
}

// ---- The interface -------------------------------------------------------

namespace {

// Takes the terminal read on `inFd` and written on `outFd` (both checked to
// be terminals by the caller).
bool OpenOn(int inFd, int outFd, std::string* error) {
  TerminalShared& t = terminalShared;
  if (CannotAddressTheCursor(TermName())) {
    SetError(error, "the terminal cannot move the cursor (TERM=" + std::string(TermName()) + ")");
    return false;
  }
  termios saved{};
  if (tcgetattr(inFd, &saved) != 0) {
    SetError(error, std::string("cannot read the terminal settings: ") + std::strerror(errno));
    return false;
  }
  t.inFd = inFd;
  t.outFd = outFd;
  t.owner = getpid();
  t.saved = saved;
  t.rawMode = MakeRaw(saved);
  t.signalChars = SignalCharsOf(saved);
  t.linuxConsole = CapsFromTerm(TermName()).linuxConsole;
  t.mouse = 0;  // off when the console opens
  t.modesRows = 0;
  t.modesMouse = -1;
  int rows = 0;
  int cols = 0;
  ReadSize(&rows, &cols);
  PrepareModes(rows);
  OpenWakePipe();
  t.inQuick = OpenQuick(t.inFd, O_RDONLY);
  t.outQuick = OpenQuick(t.outFd, O_WRONLY);
  t.suspended = 0;
  t.repaint = 0;

  // From here to the end of the modes, no handler may see half a change.
  sigset_t previous;
  BlockHandledSignals(&previous);
  InstallSignalHandlers();
  if (tcsetattr(t.inFd, TCSANOW, &t.rawMode) != 0) {
    int err = errno;
    RemoveSignalHandlers();
    UnblockHandledSignals(&previous);
    CloseWakePipe();
    CloseFd(t.inQuick);
    CloseFd(t.outQuick);
    SetError(error, std::string("cannot put the terminal in raw mode: ") + std::strerror(err));
    return false;
  }
  t.open = 1;
  t.raw = 1;
  const ByteString& on = t.modes[t.modesIndex].on;
  WriteAll(t.outFd, on.data, on.size);
  UnblockHandledSignals(&previous);
  // Without a descriptor of our own that never blocks there is no
  // watcher: keys typed while the program works wait for its next read.
  if (t.inQuick >= 0) StartInputWatch(t.inQuick, t.signalChars);

  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(CloseAtExit);
  }

  return true;
}

}  // namespace

bool TerminalOpen(std::string* error) {
  if (terminalShared.open) return true;
  if (!isatty(STDIN_FILENO)) {
    SetError(error, "standard input is not a terminal");
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    SetError(error, "standard output is not a terminal");
    return false;
  }
  return OpenOn(STDIN_FILENO, STDOUT_FILENO, error);
}

// The console works on a descriptor of its own, so that the host may close
// its descriptor or see its number reused (for a log file, say) while the
// console is open.
bool TerminalOpenOn(int fd, std::string* error) {
  if (fd < 0 || !isatty(fd)) {
    SetError(error, "descriptor " + std::to_string(fd) + " is not a terminal");
    return false;
  }
  if (terminalShared.open) {
    if (SameDevice(fd, terminalShared.inFd)) return true;
    SetError(error, "a console is already open on another terminal");
    return false;
  }
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0) {
    SetError(error, std::string("cannot take the terminal's descriptor: ") + std::strerror(errno));
    return false;
  }
  if (!OpenOn(own, own, error)) {
    close(own);
    return false;
  }
  terminalShared.ownFd = own;
  return true;
}

void TerminalKeepForHostHandlers(bool keep) {
  if (!terminalShared.open) terminalShared.keepForHostHandlers = keep ? 1 : 0;
}

void TerminalClose() {
  TerminalShared& t = terminalShared;
  if (!t.open) return;
  sigset_t previous;
  BlockHandledSignals(&previous);
  t.open = 0;
  StopInputWatch();
  RestoreTerminalNow(false);
  t.suspended = 0;
  // Signals that came meanwhile reach our handlers, which now only pass
  // them on, and then the host's own handlers are back.
  UnblockHandledSignals(&previous);
  RemoveSignalHandlers();
  CloseWakePipe();
  CloseFd(t.inQuick);
  CloseFd(t.outQuick);
  if (t.ownFd >= 0) {
    CloseFd(t.ownFd);
    t.inFd = STDIN_FILENO;
    t.outFd = STDOUT_FILENO;
  }
}

int TerminalSignalFor(unsigned char key) {
  if (!terminalShared.open) return 0;
  return SignalForCode(terminalShared.signalChars, key);
}

int TerminalRead(char* buf, int size, int timeoutMs) {
  TerminalShared& t = terminalShared;
  if (!t.open) return -1;
  if (t.suspended) {
    sigset_t previous;
    BlockHandledSignals(&previous);
    ResumeIfForeground();
    UnblockHandledSignals(&previous);
  }
  // The read itself never blocks: one stopped by SIGTTIN in the background
  // and continued by `fg` comes back at once, and the repaint follows.
  int in = t.inQuick >= 0 ? t.inQuick : t.inFd;
  WaitedFd fds[2] = {{in, false, false}, {t.wakeRead, false, false}};
  int ready = WaitForDescriptors(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
  if (ready < 0) return (errno == EINTR || errno == EAGAIN || errno == ENOMEM) ? 0 : -1;
  if (fds[1].ready) DrainWakePipe();
  if (!fds[0].ready) return 0;  // the time ran out, or only woken by a signal
  // Readable also at the end of the file or a hang-up: the read tells.
  ssize_t got = read(in, buf, static_cast<std::size_t>(size));
  if (got > 0) return static_cast<int>(got);
  if (got == 0) return -1;  // end of file
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  return -1;  // EIO (hang-up) and other read errors
}

// While the terminal is given back (stopped, or resumed in the background)
// nothing is drawn over what the shell shows; the repaint asked for on
// resuming draws everything again.
void TerminalWrite(std::string_view bytes) {
  if (!terminalShared.open || !terminalShared.raw) return;
  WriteAll(terminalShared.outFd, bytes.data(), bytes.size());
}

TerminalCaps TerminalCapabilities() { return CapsFromTerm(TermName()); }

TermFamily TerminalFamily() { return FamilyFromTerm(TermName()); }

void TerminalSize(int* rows, int* cols) {
  ReadSize(rows, cols);
  if (terminalShared.open) PrepareModes(*rows);
}

bool TerminalTakeRepaint() {
  if (!terminalShared.repaint) return false;
  terminalShared.repaint = 0;
  return true;
}

// Off when the terminal opens; while on, switched on again after every stop
// and off on every way out.
void TerminalSetMouseReporting(bool on) {
  TerminalShared& t = terminalShared;
  if (!t.open || (t.mouse != 0) == on) return;
  sigset_t previous;
  BlockHandledSignals(&previous);
  t.mouse = on ? 1 : 0;
  PrepareModes(t.modesRows);
  if (t.raw) {
    if (on) {
      WriteAll(t.outFd, kMouseOn, sizeof kMouseOn - 1);
    } else {
      WriteAll(t.outFd, kMouseOff, sizeof kMouseOff - 1);
    }
  }
  UnblockHandledSignals(&previous);
}

}  // namespace morvane::detail
