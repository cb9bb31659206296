// SPDX-License-Identifier: MIT
// The text console: an 80x25 PC colour text screen and a PC keyboard.
//
// Every operation acts on one program-wide screen model. On a terminal the
// model is sent to the terminal as the difference from what it already
// shows, each time the program waits for a key; in headless mode no terminal
// is touched, keys come from the caller and the model is read back.
//
// The model is always the 80x25 page. A larger terminal shows it at the top
// left. A terminal of fewer rows or columns shows a window of the page as
// large as itself (down to 1x1), which moves, each time the terminal is
// brought up to date, by the least amount that holds the cursor's position
// (visible or hidden) and, as far as it fits, what was written on the
// cursor's row to the left of it since the last update; a resize chooses it
// again. Nothing ever wraps or scrolls the terminal.
//
// Rows and columns count from 1. Colours are PC palette numbers 0-15
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8-15 their bright forms). Characters are 8-bit codes shown as the PC's own
// glyphs (code page 437): no byte of a text ever reaches the terminal as a
// control. In the UTF-8 text mode (SetTextMode below) texts are UTF-8
// instead, and still nothing of a text reaches the terminal as a control.
//
// How the terminal shows them (read from the environment at open; see
// docs/using.md): colours as palette numbers, or as the PC's exact RGB values
// where COLORTERM is "truecolor" or "24bit"; MORVANE_COLORS=pc or =palette
// forces either, MORVANE_COLORS=none or NO_COLOR (set, not empty) gives no
// colour, cells in other colours than the last ClearScreen's then reversed.
// Glyphs go out as UTF-8, or, in a locale whose character set is neither
// UTF-8 nor plain ASCII, as one printable byte of that set each (an ASCII
// stand-in for a glyph it lacks); typed and pasted bytes are then read as
// the characters of that set too, a whole character at a time in a
// multibyte set (GBK, Big5): one the text mode cannot hold is refused with
// the bell, and no part of one is ever a key.
//
// Key strings: empty when no key waits; one character for an ordinary key
// (codes 1-255); for an extended key a NUL followed by the character whose
// code is the key's PC scan code (Right arrow: "\0" "M", that is NUL and 77).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "morvane/console_types.h"
#include "morvane/export.h"

namespace morvane {

// Sets the text mode for everything that follows; the host sets it once,
// before it draws anything or calls the editor, like the colours. Cells
// already on the screen are carried over (a code page 437 code becomes its
// glyph, a character code page 437 lacks becomes '?') and the terminal is
// painted afresh.
MORVANE_API void SetTextMode(TextMode mode);
MORVANE_API TextMode CurrentTextMode();

// ---- Starting and ending -------------------------------------------------

// Takes the terminal on standard input and output: raw mode (no echo, keys
// one at a time, Enter as 13, Ctrl-S/Ctrl-Q as keys), auto-wrap off,
// bracketed paste on, and handlers that put the terminal back as it was
// found on every way out: normal end and exit(), SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, the fatal SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP and
// SIGSYS (on an alternate stack, so a stack overflow too), and every other
// signal whose default action ends the program while it has that default
// (each still ends the program as it would have). Only the process that
// opened the console restores it by itself: not a forked child. Ctrl-Z
// gives the terminal back and stops; on resume raw mode returns and the
// screen is repainted at once (also after `bg` and `fg`); without job
// control Ctrl-Z does nothing. A resize repaints too. Ctrl-C, Ctrl-\ and
// Ctrl-Z typed raise their signals as usual, at once, also while the
// program works or a hook runs (a thread of the library's own watches the
// terminal between key reads and keeps the other bytes for the next one;
// see docs/using.md); inside a pasted text they are only dropped
// characters. Before switching its modes on the console asks the terminal
// to save the user's (xterm's CSI ? Pm s) and restores them on every way
// out, after switching its own off.
//
// Signal handlers the host installed before this call are chained to (a
// handler that returns lets the program go on); install them first. The
// terminal is restored before such a handler runs and taken again after it
// returns, unless consoleSettings.hostHandlersKeepTerminal (below) says
// otherwise. The
// console is program-wide and for one thread.
//
// Returns false, with a one-line reason in `error`, when there is no usable
// terminal (stdin or stdout not a terminal, or TERM=dumb); nothing is
// written to the terminal then. Calling it again while
// open does nothing.
MORVANE_API bool OpenConsole(std::string* error = nullptr);

// Program-wide console settings, set by the host before the console opens
// (they are read at open), like the colours. The defaults leave the
// console exactly as described here.
struct MORVANE_API ConsoleSettings {
  // For a host whose handlers of SIGINT, SIGTERM, SIGHUP or SIGQUIT return
  // (note the signal, let the program go on): such a handler then runs with
  // the terminal left raw and silent, so nothing typed meanwhile is echoed
  // and a Ctrl-C typed or pasted then is a key (raised as usual when typed,
  // dropped when pasted), never the terminal driver's signal with its
  // flush of the keys typed before it; all of it waits for the next key
  // read. The terminal is given back only when the program really ends or
  // stops after the handler: exit() from it (restored at exit), the signal
  // set back to its default and raised again (it ends the program as the
  // handler returns, restored first), a stop. A handler that ends the
  // program within itself by _exit(), or by letting its signal through at
  // its default before it returns, would leave the terminal raw: leave this
  // off for it. Off, the terminal is given back before every host handler
  // runs and taken again (with a repaint) after it returns. Handlers of the
  // faults (SIGSEGV and the others above) always run after the restore.
  bool hostHandlersKeepTerminal = false;
};
extern MORVANE_API ConsoleSettings consoleSettings;

// OpenConsole on a terminal of the host's choosing, for a program whose
// standard input and output are pipes or files (a command run as
// `answer=$(prog)`, say): `terminalFd` is a descriptor the host opened on a
// terminal for reading and writing; the console reads keys from it and
// draws on it, and never touches standard input, output or error. Every
// promise above holds there alike: raw mode, the modes, the handlers and
// restoring on every way out, job control when it is the program's
// controlling terminal. The descriptor stays the host's: the console works
// on a duplicate of its own, made here, so the host may close `terminalFd`
// or reuse its number while the console is open. False, with a one-line
// reason, when it is not a terminal (or TERM=dumb), touching nothing.
// While a console is open, a call on the same terminal does nothing and
// returns true; a call on another terminal is refused (false, with the
// reason), and the open console stays as it is.
MORVANE_API bool OpenConsoleOn(int terminalFd, std::string* error = nullptr);
// The same on the terminal at `path`, such as "/dev/tty" (the controlling
// terminal, whatever the standard streams are): opened for reading and
// writing (close-on-exec, never becoming a controlling terminal) and closed
// again by CloseConsole. False with the reason when it cannot be opened,
// or, while a console is open, when it is another terminal.
//
// On Windows (the console back end, docs/windows.md) the console is a
// Windows console: OpenConsole takes standard input and output when both
// are the console's, OpenConsoleOnPath("CONIN$") takes the console whatever
// the standard handles are, and OpenConsoleOn takes a descriptor open on
// the console's input. The same promises hold in Windows terms: the
// console's modes and cursor come back (the cursor on the line below the
// page, which stays) on close, exit(), an abort, a crash, Ctrl-C,
// Ctrl-Break, closing the window, logoff and shutdown; a typed Ctrl-C is raised as the console's Ctrl-C event (so the
// host's SetConsoleCtrlHandler or signal(SIGINT) handler sees it), never
// from a paste.
MORVANE_API bool OpenConsoleOnPath(const std::string& path, std::string* error = nullptr);

// Headless mode: a fresh blank model, no terminal touched, no keys queued.
// Replaces whatever console was open (restoring a terminal first). Hosts'
// own tests use it to script keys and read the screen back.
MORVANE_API void OpenHeadlessConsole();

// Restores the terminal exactly as it was found (or ends headless mode).
// Safe to call more than once. Also runs at normal program exit. Keys
// still queued are dropped and wiped: the console zeroes every buffer
// input has passed through as the bytes move on, and all of them here.
MORVANE_API void CloseConsole();

// True once the console's input is gone: end of file, hang-up or a read
// error on a terminal; an exhausted key script in headless mode. PollKey
// then returns "" at once and WaitKey returns "" at once.
MORVANE_API bool InputLost();

// ---- The screen and keyboard operations ----------------------------------
// Any of them called before OpenConsole or OpenHeadlessConsole opens the
// terminal first; without a terminal they act on the model only and input
// counts as lost.

// Moves, shows or hides (visible 0/1) and shapes the cursor. An omitted
// argument keeps its setting: Locate(std::nullopt, std::nullopt, 0) only
// hides the cursor. Values outside the screen are clamped to it.
MORVANE_API void Locate(std::optional<int> row = std::nullopt, std::optional<int> col = std::nullopt,
            std::optional<int> visible = std::nullopt, std::optional<int> top = std::nullopt,
            std::optional<int> bottom = std::nullopt);
// Colours for later writes and clears (taken modulo 16).
MORVANE_API void SetColor(int foreground, int background);
// Every cell becomes a space in the current colours; the cursor stays.
MORVANE_API void ClearScreen();
// One cell per character from the cursor on, in the current colours; the
// cursor ends after the last. Never scrolls: characters beyond column 80 are
// dropped and the cursor stays in column 80. In the UTF-8 mode `text` is
// UTF-8, a wide character takes two cells and the cursor moves past both;
// a wide character that would not fit before column 80 ends the write.
MORVANE_API void WriteText(std::string_view text);
// WriteText, then the cursor goes to column 1 of the next row (it stays on
// row 25 there: nothing scrolls).
MORVANE_API void WriteLine(std::string_view text);
// Returns at once with the next key string, or "" when none waits. On a
// terminal, when nothing waits it first brings the screen up to date and
// sleeps at most 60 ms for a key (a key ends the sleep at once), so a loop
// around it costs no measurable processor time.
MORVANE_API std::string PollKey();
// Waits for one key and returns it; "" if input is lost. On a terminal it
// sleeps until a key, a signal, a resize or the loss of input arrives (a
// resize or a resume repaints at once): no wake-ups while idle.
MORVANE_API std::string WaitKey();
// WaitKey for at most `timeoutMs`: "" when no key came in that time or
// input is lost (InputLost() tells which). In headless mode, where no time
// passes, the same as WaitKey.
MORVANE_API std::string WaitKeyFor(int timeoutMs);
// True when the last key PollKey or WaitKey returned came from a terminal
// paste (between bracketed-paste markers), not from a key press.
MORVANE_API bool KeyFromPaste();
// Sounds the bell; the cursor does not move.
MORVANE_API void Beep();
// Brings the terminal up to date with the screen now. The console does it
// by itself each time it waits for a key; a host that shows progress while
// it works (a "Checking..." line during a long check, say) calls this after
// drawing it. Nothing in headless mode.
MORVANE_API void UpdateScreen();

// ---- Headless mode: scripting keys and reading the screen ----------------

// Queues bytes exactly as a terminal would send them (for example "\x1b[C"
// for the Right arrow, "\x7f" for Backspace); they are decoded as on a real
// terminal (a UTF-8 one, whatever the locale), each call to its end. An ESC followed by more bytes in the same
// call starts a sequence or an Alt key, so an Esc key must be the last byte
// of its call; a lone ESC there counts as the Esc key. Keys not used by one
// EditFields call stay queued for the next.
MORVANE_API void FeedKeyBytes(std::string_view terminalBytes);
// Queues one PC key string as it stands ("\r", std::string("\0M", 2), ...).
MORVANE_API void FeedKey(std::string_view keyString);
// The screen model (in either mode). CloseConsole and OpenHeadlessConsole
// reset it: read it before closing.
MORVANE_API const ScreenModel& Screen();

// ---- The mouse -------------------------------------------------------------

// While reporting is on (off when the console opens, and off again on every
// way out, like the console's other terminal modes), a left click on the page
// arrives from PollKey/WaitKey as a key string of its own, made by
// MouseClickKey: NUL, code 255, then the row and the column as one byte each
// (the page cell under the click, also where a smaller terminal shows a
// window of the page). No PC key has that form. Other buttons, the wheel,
// releases, drags and presses outside the 80x25 page make no key. In
// headless mode it only decides whether SGR mouse reports (`CSI < 0;x;y M`)
// fed with FeedKeyBytes are clicks: one fed while reporting is off waits in
// the queue and is a click if reporting is on by the time it is taken (so a
// script fed before EditFields turns reporting on for editorSettings.mouse
// still clicks), otherwise no key.
MORVANE_API void SetMouseReporting(bool on);
// The click key's type, MouseClickKey and ParseMouseClick are in
// morvane/console_types.h.

// ---- Converting texts between code page 437 and UTF-8 -------------------
// For hosts that stay in the PC mode but hold UTF-8 data, or the other way
// round. Codes 0-127 are ASCII both ways, control codes included (the PC's
// symbols for them, such as the smiley of code 1, are shown on the screen
// but are not data); codes 128-255 are the standard code page 437
// characters (unicode.org's CP437 mapping).

// Every byte of `pcText` as the UTF-8 of its character.
MORVANE_API std::string Utf8FromCp437(std::string_view pcText);
// UTF-8 to code page 437, after composing combining marks (NFC), so "e"
// followed by U+0301 becomes code 130. A character the code page lacks, and
// each byte that is not well-formed UTF-8, becomes `replacement`.
MORVANE_API std::string Cp437FromUtf8(std::string_view utf8, char replacement = '?');

}  // namespace morvane
