// SPDX-License-Identifier: MIT
// Terminal input bytes to PC key strings.
//
// A pure function over a byte buffer: no reads, no clock. The caller keeps
// the bytes that were not consumed and calls again when more arrive, or with
// `settle` set once the wait PendingWait names has run out, so that a
// partial sequence settles (a lone ESC becomes the Esc key).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::detail {

// Which family of terminal sends the keys, for the few sequences that mean
// different keys on different terminals (taken from TERM by the console).
enum class TermFamily { Xterm, Linux, Rxvt, Putty, St };

// Terminal-generated input the decoder is swallowing across reads.
enum class Swallowing : unsigned char {
  Nothing,
  CsiTail,  // the rest of a CSI longer than any key, up to its final byte
  String,   // an OSC, DCS, APC, PM or SOS string, up to its terminator
  MouseBytes,  // the three bytes of an X10 mouse report after `CSI M`
};

struct InputCharset;

struct DecoderState {
  TermFamily family = TermFamily::Xterm;
  // The terminal types an 8-bit character set (input_charset.h): a byte
  // above 127 is one character of it. nullptr: the terminal types UTF-8.
  const InputCharset* charset = nullptr;
  bool inPaste = false;  // between bracketed-paste start and end markers
  // The terminal answered the kitty keyboard protocol's query with the
  // "disambiguate" flag set: from then on it sends Esc as `CSI 27 u`, so a
  // lone ESC byte can only be the start of a sequence the link split.
  bool kittyKeys = false;
  // Mouse reporting is on: an SGR left-button press is a click key.
  bool mouseClicks = false;
  Swallowing swallowing = Swallowing::Nothing;
  std::size_t swallowed = 0;  // bytes of the current swallowed run so far
};

enum class DecodeStatus {
  Key,         // `key` holds a PC key string; `consumed` bytes were used
  Dropped,     // `consumed` bytes were used and make no key (unknown sequence,
               // paste marker, control inside a paste, unmapped character)
  Incomplete,  // the bytes may be the start of a longer sequence: wait for
               // more, or call again with settle set; nothing consumed
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Incomplete;
  std::size_t consumed = 0;
  std::string key;
  // Dropped: a whole character typed in a multibyte legacy set that the
  // text mode cannot hold; the console rings the bell for it.
  bool refused = false;
};

// Decodes the front of `bytes` (which must not be empty).
DecodeResult DecodeKey(std::string_view bytes, bool settle, DecoderState& state);

// What the console waits for before settling `pending` (the bytes the
// decoder left, possibly none).
enum class InputWait {
  None,      // nothing begun: wait for input as long as it takes
  EscKey,    // a lone ESC (or ESC ESC): the Esc key unless more comes at once
  Sequence,  // a sequence, character or terminal string has begun; no key
             // press sends part of one and stops, only a slow link
  Paste,     // inside a bracketed paste: its end marker may come late
};
InputWait PendingWait(std::string_view pending, const DecoderState& state);

// The wait ran out: a paste or a swallowed string that never ended ends
// here. What was pasted so far stays pasted; keys act again.
void EndStalledInput(DecoderState& state);
// Only the swallowed string, CSI tail or mouse report ends (scripted bytes,
// decoded each call to its end).
void EndSwallowing(DecoderState& state);

// TERM's value to the family above.
TermFamily FamilyFromTerm(std::string_view term);

}  // namespace morvane::detail
