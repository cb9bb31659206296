// SPDX-License-Identifier: MIT
// The keyboard as the rest of the library (the editor) holds it, beside
// the public interface: keeping it between keys, keeping what was typed
// into a hidden field out of core files, and the wipe for every copy of
// what was typed.
#pragma once

#include "console/keys/input_wipe.h"

namespace morvane::detail {

// While kept, a key PollKey or WaitKey returns leaves the keyboard with the
// console: the caller is back for the next key at once (the editor between
// two keys), so nothing needs to watch the keyboard meanwhile. Turned off,
// the keyboard goes to the program again, watched (a typed Ctrl-C acts at
// once), as after every key read by default. Off when the console opens.
void KeepKeyboard(bool keep);

// Tells the console that the caller holds a hidden text (a hidden field's
// secret) or no longer does: meanwhile no core file is written, whatever
// ends the program (SIGQUIT still ends it by its signal). Calls nest.
void HoldingSecret(bool held);

// HoldingSecret for a scope, when `held`.
struct SecretHeld {
  bool held;
  explicit SecretHeld(bool holds) : held(holds) {
    if (held) HoldingSecret(true);
  }
  ~SecretHeld() {
    if (held) HoldingSecret(false);
  }
  SecretHeld(const SecretHeld&) = delete;
  SecretHeld& operator=(const SecretHeld&) = delete;
};

}  // namespace morvane::detail
