// SPDX-License-Identifier: MIT
// How long the console waits for the rest of what the terminal has begun
// to send before it settles it, by what the decoder says has begun.
#pragma once

#include <chrono>
#include <optional>

#include "console/vt/key_decoder.h"

namespace morvane::detail {

// The lone-Esc wait unless ESCDELAY says otherwise: long enough for the
// bytes of one key sent in one write, short enough not to be felt.
inline constexpr int kDefaultEscDelayMs = 15;
inline constexpr int kMaxEscDelayMs = 10'000;

// A begun sequence waits this long (or the Esc wait, if longer) for its
// rest: only a slow link stops halfway through one.
inline constexpr std::chrono::milliseconds kSequenceWait{500};

// A bracketed paste with no byte for this long has lost its end marker: it
// ends, and keys act again.
inline constexpr std::chrono::milliseconds kPasteQuiet{1000};

// The lone-Esc wait from ESCDELAY's value (milliseconds, as ncurses reads
// it): the default when it is unset, empty, not a whole number or beyond
// kMaxEscDelayMs.
int EscDelayMs(const char* escDelay);

// How long after the last byte arrived the console settles what is
// pending; nothing for InputWait::None (wait for input as long as it takes).
std::optional<std::chrono::milliseconds> SettleAfter(InputWait wait, int escDelayMs);

// Whether what is pending is settled before anything read from now on
// joins it, `quiet` after its last byte arrived: a lone Esc whose wait has
// run out was the Esc key, however late the program comes back for the
// next key (bytes read then came after its wait, as far as anyone can
// tell). Every other wait is judged after the new bytes: a begun sequence
// or a paste that waited on the program rather than on the terminal goes
// on with what has come meanwhile.
bool SettlesBeforeNewBytes(InputWait wait, int escDelayMs, std::chrono::milliseconds quiet);

}  // namespace morvane::detail
