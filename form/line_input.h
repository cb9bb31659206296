// SPDX-License-Identifier: MIT
// The terminal as the line mode reads it: its own line editing, echo off
// for a hidden field, one line read before a deadline, and the caller's
// settings given back at the end and on every way out that ends the
// program. Each back end has its own (posix/, windows/).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace morvane::form {

enum class LineRead { Line, End, Lost, Late };

// Takes the terminal the line mode writes on, `fd` (on Windows the
// console's output: its input is the console's own), keeping its settings.
void TakeLineInput(int fd);

// Echo on or off from now on (off for a hidden field; the end of the line
// still shows).
void SetLineInputEcho(bool on);

// Reads one line (without its line end) before `deadline`, if any: End at
// the end of input (Ctrl-D), Lost when the terminal is gone.
LineRead ReadInputLine(int fd, std::optional<std::chrono::steady_clock::time_point> deadline, std::string& line);

// Throws away what was typed ahead, and gives the settings and signal
// handling back.
void GiveBackLineInput(int fd);

}  // namespace morvane::form
