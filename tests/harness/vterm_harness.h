// SPDX-License-Identifier: MIT
// A real program on a pseudo-terminal, watched through libvterm.
//
// The program runs as a job under a tiny job-control shell of our own: the
// shell process is the session leader that owns the terminal, the program
// sits in its own foreground process group, exactly as under bash. So
// Ctrl-C and Ctrl-Z typed on the terminal reach the program as SIGINT and
// SIGTSTP, a stop really stops it (its process group is not orphaned), and a
// hang-up reaches it as SIGHUP forwarded by the shell. The shell reports the
// program's pid and every stop, resume and end through a pipe.
//
// Everything the program writes to the terminal is kept in a byte log and
// fed to a libvterm terminal of the same size; libvterm's replies and the
// keys typed through its keyboard encoder are sent back to the program.
//
// Rows and columns count from 1. Colours are PC palette numbers 0-15, -1 for
// the terminal's default colour.
#pragma once

#include <termios.h>
#include <vterm.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::harness {

inline constexpr int kDefaultTimeoutMs = 10000;

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";
  // False: the stream is a pipe (stdin reads an empty pipe, stdout is
  // captured into Pty::capturedStdout). The pseudo-terminal stays the
  // program's controlling terminal either way.
  bool stdinIsTty = true;
  bool stdoutIsTty = true;
  bool captureStderr = false;  // stderr to Pty::capturedStderr, not the terminal
  // True: a hang-up of the terminal is passed on to the program as SIGHUP,
  // as a shell does. False: the program only finds its input gone.
  bool forwardHangup = true;
  // True: the program runs in a session of its own, with no controlling
  // terminal (as after `setsid`), its standard streams still on the
  // terminal: there is no job control for it.
  bool noControllingTerminal = false;
  std::vector<std::string> extraEnv;  // "NAME=value", added last
};

// How the program ended (or stopped).
struct ProcessStatus {
  bool running = true;
  bool stopped = false;  // currently stopped by a signal (job control)
  bool exited = false;
  int exitCode = -1;
  bool signaled = false;
  int signal = 0;
  bool coreDumped = false;
  bool execFailed = false;  // the program could not be started at all
};

// The last settings of the modes we check at the end, from the byte log.
struct ModeTrace {
  bool autoWrap = true;          // DECAWM ?7
  bool bracketedPaste = false;   // ?2004
  bool cursorVisible = true;     // DECTCEM ?25
  bool cursorKeysApp = false;    // DECCKM ?1
  bool altScreen = false;        // ?1049 / ?47 / ?1047
  bool altSendsEscape = false;   // xterm's metaSendsEscape ?1036
  int cursorStyle = -1;          // last DECSCUSR parameter, -1 if never sent
  int mouseReporting = 0;        // the last of ?9/?1000/?1002/?1003 set, 0 when none
  bool mouseSgr = false;         // ?1006
  int kittyKeysPushed = 0;       // CSI > f u pushes less CSI < n u pops
};

struct Pty {
  // Process.
  pid_t shellPid = -1;  // our job-control shell (session leader)
  pid_t pid = -1;       // the program
  int master = -1;
  int statusPipe = -1;
  int commandPipe = -1;  // to the shell: fg, bg, reading what is typed
  int stdoutPipe = -1;
  int stderrPipe = -1;
  int heldSlave = -1;  // kept open when the program may hold no end of it
  ProcessStatus status;
  bool masterClosed = false;  // hung up by us
  bool masterEof = false;     // every slave side closed
  termios termiosBefore{};

  // Terminal.
  int rows = 25;
  int cols = 80;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  bool cursorVisible = true;
  bool cursorBlink = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool altScreen = false;
  int mouse = 0;  // libvterm's VTERM_PROP_MOUSE: 0 when no reporting is on
  std::string title;
  unsigned long bellCount = 0;
  unsigned long scrolledLines = 0;  // lines pushed off the top (scrollback)

  // Bytes.
  std::string log;           // everything the program wrote to the terminal
  std::string toProgram;     // typed bytes and replies not yet written
  std::string capturedStdout;
  std::string capturedStderr;
  std::chrono::steady_clock::time_point lastOutput;
};

// ---- Starting and ending -------------------------------------------------

// Starts `argv` (argv[0] a path) on a new pseudo-terminal. False, with a
// reason in `error`, if the terminal or the processes could not be made.
bool StartProgram(Pty& pty, const std::vector<std::string>& argv, const PtyOptions& options = {},
                  std::string* error = nullptr);

// Kills whatever still runs and frees everything. Safe to call twice; also
// what a test should do at its end (the fixture calls it).
void ClosePty(Pty& pty);

// ---- Pumping and waiting -------------------------------------------------

// Reads what the program writes for up to `timeoutMs` (0: only what is
// there now), and writes pending input. Returns true if any output came.
bool Pump(Pty& pty, int timeoutMs);

// Pumps until `holds(pty)` is true or `timeoutMs` has passed.
bool WaitFor(Pty& pty, const std::function<bool(const Pty&)>& holds,
             int timeoutMs = kDefaultTimeoutMs);

// Pumps until nothing has come for `quietMs` (or `timeoutMs` has passed).
bool WaitQuiet(Pty& pty, int quietMs = 200, int timeoutMs = kDefaultTimeoutMs);

// Pumps until row `row` shows `text` (UTF-8) from column `col`.
bool WaitForText(Pty& pty, int row, int col, std::string_view text,
                 int timeoutMs = kDefaultTimeoutMs);

// Pumps until the program has ended (or the timeout), then drains its last
// output. True if it ended.
bool WaitExit(Pty& pty, int timeoutMs = kDefaultTimeoutMs);

// Pumps until the program is stopped (Ctrl-Z) or running again.
bool WaitStopped(Pty& pty, int timeoutMs = kDefaultTimeoutMs);
bool WaitContinued(Pty& pty, int timeoutMs = kDefaultTimeoutMs);

// ---- Typing --------------------------------------------------------------

// Bytes exactly as a terminal sends them.
void TypeBytes(Pty& pty, std::string_view bytes);
// A key through libvterm's own keyboard encoder (what an xterm-like terminal
// sends, following the modes the program set).
void TypeKey(Pty& pty, VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
// Function key Fn for TypeKey (libvterm's macro gives a plain int).
inline VTermKey FunctionKey(int n) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)); }
// A left press and release at (row, col), 1-based, as the terminal reports
// it: nothing unless the program has switched mouse reporting on.
void Click(Pty& pty, int row, int col);
// A character through the encoder; Ctrl with lower-case letters gives C0.
void TypeChar(Pty& pty, std::uint32_t codePoint, VTermModifier mod = VTERM_MOD_NONE);
// Each character of UTF-8 `text` through the encoder.
void TypeText(Pty& pty, std::string_view text);
// A paste of UTF-8 `text` through the encoder (bracketed if the program
// switched bracketed paste on).
void TypePaste(Pty& pty, std::string_view text);

// Bytes shown on the terminal as if another program had written them (the
// shell's prompt while the program is stopped); not in the log.
void WriteToScreen(Pty& pty, std::string_view bytes);

// ---- Process control ------------------------------------------------------

// A signal to the program alone, as `kill` from another terminal sends it.
void SendSignal(Pty& pty, int sig);
// The shell's `fg`: the terminal to the program's process group, then
// SIGCONT to the group. (When the program stops, the shell takes the
// terminal back, as bash does.)
void ResumeJob(Pty& pty);
// The shell's `bg`: SIGCONT to the group, the terminal stays the shell's.
void BackgroundJob(Pty& pty);
// The shell reads (and drops) what was typed on the terminal, as at its
// prompt while the program is stopped or in the background.
void ShellReadsInput(Pty& pty);
// New size for the terminal and libvterm; the kernel sends SIGWINCH.
void Resize(Pty& pty, int rows, int cols);
// Closes the terminal's master side: the terminal hangs up.
void HangUp(Pty& pty);
// The terminal's settings now (read on the master side, which shares them).
termios ReadTermios(const Pty& pty);
// Empty when `a` and `b` agree in the fields that matter (the flags, the
// control characters and the speeds); otherwise which fields differ.
std::string TermiosDifference(const termios& a, const termios& b);

// ---- Reading the screen ----------------------------------------------------

struct ScreenCell {
  std::uint32_t ch = ' ';  // Unicode; an erased cell reads as a space
  int fg = -1;             // PC colour, -1 default, -2 a colour outside 0-15
  int bg = -1;
};

ScreenCell CellAt(const Pty& pty, int row, int col);
// `count` cells of `row` from `col` on (to the end of the row by default):
// as UTF-8, and mapped back to code page 437 bytes ('?' for no mapping).
std::string RowText(const Pty& pty, int row, int col = 1, int count = -1);
std::string RowBytes437(const Pty& pty, int row, int col = 1, int count = -1);
// The whole screen as text, one line per row, for failure messages.
std::string ScreenDump(const Pty& pty);
// 1-based cursor position.
int CursorRow(const Pty& pty);
int CursorCol(const Pty& pty);
// The colours the terminal would write with now (-1 default).
int PenForeground(const Pty& pty);
int PenBackground(const Pty& pty);

// The PC colour for an ANSI palette index 0-15 (the red/blue swap).
int PcFromAnsi(int ansiIndex);

// ---- The byte log ----------------------------------------------------------

// The modes as the bytes `log` leave them, from `start` (by default the
// terminal's defaults), on a terminal that keeps xterm's store of private
// modes (`CSI ? Pm s` saves them, `CSI ? Pm r` restores them).
ModeTrace TraceModes(std::string_view log, const ModeTrace& start = {});

// Whether `bytes` holds a control byte that is not part of an escape
// sequence of the kinds a screen painter sends (CSI sequences other than
// queries and window operations, ESC 7/8): any other C0 byte, DEL, a C1 byte
// or code point, malformed UTF-8, an OSC, DCS, APC, PM or SOS string, RIS,
// or a query the terminal would answer. Returns a description of the first
// one found, empty when there is none. BEL counts as foreign unless allowed.
std::string FindForeignControl(std::string_view bytes, bool allowBell = false);

}  // namespace morvane::harness
