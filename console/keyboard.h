// SPDX-License-Identifier: MIT
// The keyboard as the rest of the library (the editor) holds it, beside
// the public interface: keeping it between keys, and the wipe for every
// copy of what was typed.
#pragma once

#include "console/keys/input_wipe.h"

namespace morvane::detail {

// While kept, a key PollKey or WaitKey returns leaves the keyboard with the
// console: the caller is back for the next key at once (the editor between
// two keys), so nothing needs to watch the keyboard meanwhile. Turned off,
// the keyboard goes to the program again, watched (a typed Ctrl-C acts at
// once), as after every key read by default. Off when the console opens.
void KeepKeyboard(bool keep);

}  // namespace morvane::detail
