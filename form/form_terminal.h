// SPDX-License-Identifier: MIT
// What the full-screen form does to the terminal (or console) it draws on
// beyond the library's console: its height, keys typed ahead, and the page
// taken down at the end. Each back end has its own (posix/, windows/).
#pragma once

namespace morvane::form {

// The terminal's rows now (it may have been resized since the start), or
// kScreenRows when it cannot say.
int TerminalRows(int ttyFd);

// Throws away keys typed or pasted but not read, so that none reaches the
// shell after the form.
void DiscardTypedAhead(int ttyFd);

// The form is done with: the screen is cleared in the terminal's own
// colours, the cursor at the top, as the shell's tools leave it, so that
// what the script prints next does not land on a stale form.
void TakeDownThePage(int ttyFd);

}  // namespace morvane::form
