// Terminal input bytes to PC key strings.
//
// A pure function over a byte buffer: no reads, no clock. The caller keeps
// the bytes that were not consumed and calls again when more arrive, or with
// `settle` set once the Esc wait has run out, so that a partial sequence
// settles (a lone ESC becomes the Esc key).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::detail {

// Which family of terminal sends the keys, for the few sequences that mean
// different keys on different terminals (taken from TERM by the console).
enum class TermFamily { Xterm, Linux, Rxvt, Putty };

struct DecoderState {
  TermFamily family = TermFamily::Xterm;
  bool inPaste = false;  // between bracketed-paste start and end markers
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
};

// Decodes the front of `bytes` (which must not be empty).
DecodeResult DecodeKey(std::string_view bytes, bool settle, DecoderState& state);

// TERM's value to the family above.
TermFamily FamilyFromTerm(std::string_view term);

}  // namespace morvane::detail
