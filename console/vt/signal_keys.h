// SPDX-License-Identifier: MIT
// Typed Ctrl-C, Ctrl-\ and Ctrl-Z in terminal input that the key decoder
// has not seen yet: what arrives while the program is busy elsewhere.
//
// A signal key is the terminal's interrupt, quit or suspend character as a
// byte of its own, or the same key in the kitty protocol's `CSI code;mods u`
// or xterm's `CSI 27;mods;code ~` form, folded to its PC code as the decoder
// folds it. It is never one inside a bracketed paste, after an ESC (an Alt
// key) or inside another sequence. Pure and async-signal-safe: no
// allocation, no clock, no library calls, so the input watcher may use it.
#pragma once

#include <cstddef>

namespace morvane::detail {

// The characters that raise signals, from the terminal's settings as found
// (0: that key raises nothing, as when ISIG was off or the key disabled).
struct SignalChars {
  unsigned char interrupt = 0;  // VINTR: SIGINT
  unsigned char quit = 0;       // VQUIT: SIGQUIT
  unsigned char suspend = 0;    // VSUSP: SIGTSTP
};

// The signal a typed PC key code (1-255) raises, or 0.
int SignalForCode(const SignalChars& chars, unsigned code);

// What scanning carries from one call to the next.
struct SignalScan {
  bool inPaste = false;  // between bracketed-paste start and end markers
};

struct SignalKeySpan {
  int sig = 0;            // the signal of the key found; 0: none
  std::size_t begin = 0;  // the key's bytes, when one was found
  std::size_t end = 0;    // with sig 0: the bytes before `end` are settled;
                          // from `end` on a sequence has begun and may go on
};

// Looks through `bytes` from the front for the first signal key. Without
// `settle` a sequence cut off at the end is left for the next call (with
// more bytes after it); with it the cut-off sequence is no key (a lone ESC
// is the Esc key). Scanning again from a found key's `end` goes on.
SignalKeySpan FindSignalKey(const char* bytes, std::size_t size, bool settle,
                            const SignalChars& chars, SignalScan& scan);

}  // namespace morvane::detail
