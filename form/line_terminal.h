// SPDX-License-Identifier: MIT
// The terminal as the line mode needs it, whatever state the caller left
// it in (raw, without line editing, without echo): canonical input with
// the terminal's own line editing, Enter's CR read as a newline, signal
// keys, newlines written as CR LF, and echo as the field needs. The
// caller's settings come back on every way out: the end of the form,
// every signal whose default action ends the program (unless ignored),
// and Ctrl-Z, which gives them back before the stop. On resume in the
// foreground the line settings return, echo off again for a hidden field,
// and the prompt is shown again, so a secret typed after `fg` is never
// echoed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::form {

// Takes the terminal `fd` (keeping its settings as found) with echo on,
// and installs the handlers.
void TakeLineTerminal(int fd);

// Echo on or off from now on (off for a hidden field). Off keeps the end
// of the line visible (ECHONL).
void SetLineEcho(bool echo);

// Writes `prompt` and keeps it to show again after a resume, at one go as
// far as a stop is concerned: a Ctrl-Z that comes just as it is written
// still brings it back after `fg`.
void ShowPrompt(std::string_view prompt);

// The prompt shown again after a resume (empty: none, as between prompts).
void SetResumePrompt(std::string_view prompt);

// The caller's settings and signal actions back.
void GiveBackLineTerminal();

enum class LineRead { Line, End, Lost, Late };

// Reads one line (without its line end) from `fd` before `deadline`, if
// any: End at the end of input (Ctrl-D), Lost when the terminal is gone.
// Bytes read past the line's end stay in `pending` for the next one. (On
// Windows `fd` is the console's output and the line is read from its
// input: windows/line_terminal.cpp.)
LineRead ReadTerminalLine(int fd, std::optional<std::chrono::steady_clock::time_point> deadline,
                          std::string& pending, std::string& line);

}  // namespace morvane::form
