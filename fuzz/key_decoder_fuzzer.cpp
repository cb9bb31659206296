// SPDX-License-Identifier: MIT
// Fuzzes the key decoder with arbitrary terminal bytes.
//
// Input: byte 0 picks the terminal family (bits 0-2, modulo the number of
// families), whether decoding starts inside a bracketed paste (bit 3), with
// the kitty keyboard protocol on (bit 4), with mouse clicks on (bit 5),
// with the terminal typing Latin-1, as in an 8-bit locale (bit 6; GBK, a
// multibyte set, where bits 0-2 name no family of their own), and
// whether the bytes hold pauses between writes (bit 7); byte 1 seeds the
// read sizes; the rest are the terminal's bytes. With pauses, 0xFE is a
// pause (the program was away past the Esc wait, and nothing came
// meanwhile: a lone Esc before it is the Esc key, whatever follows) and
// 0xFF the input watcher's stall (the program was away, its buffer full,
// while the bytes went on coming: nothing settles across it).
//
// Every call must keep the decoder's contract: it consumes at least one byte
// and no more than it was given unless it waits (Incomplete: nothing
// consumed, state unchanged, never when settling, never for an unbounded
// run, and always with a wait the console will end), and every key is a
// valid PC key string (or a click on the page, with clicks on). Ordinary
// bytes map as the console promises, a typed or pasted character never
// becomes a control key, nothing inside a paste becomes a command, and
// nothing of a swallowed string or report becomes a key. Decoding the bytes
// in one piece and as they would arrive in reads of random sizes gives the
// same keys and leaves the same state.
#include "console/posix/locale_input.h"
#include "console/vt/input_wait.h"
#include "console/vt/key_decoder.h"

#include <morvane/console.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using morvane::detail::DecodeKey;
using morvane::detail::DecoderState;
using morvane::detail::DecodeResult;
using morvane::detail::DecodeStatus;
using morvane::detail::InputWait;
using morvane::detail::PendingWait;
using morvane::detail::Swallowing;
using morvane::detail::TermFamily;

constexpr unsigned kFamilies = 5;

// No partial key sequence is longer than this (a CSI of 64 bytes after an
// Alt prefix): past it the decoder must decide rather than wait.
constexpr std::size_t kLongestWait = 72;

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "key decoder: %s; front bytes:", what);
  for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) {
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(bytes[i]));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

void Check(bool ok, const char* what, std::string_view bytes) {
  if (!ok) Fail(what, bytes);
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// One PC key: a byte 1-255, or NUL and a scan code 1-255; with clicks on,
// also a click on the page.
bool IsKeyString(const std::string& key, bool clicks) {
  if (key.size() == 1) return key[0] != '\0';
  if (clicks && morvane::ParseMouseClick(key)) return true;
  return key.size() == 2 && key[0] == '\0' && key[1] != '\0';
}

// Checks one call's result against the bytes it was given and the state
// before (`was`) and after (`now`) it.
void CheckCall(const DecodeResult& r, std::string_view bytes, bool settle, const DecoderState& was,
               const DecoderState& now) {
  auto first = static_cast<unsigned char>(bytes[0]);
  Check(now.family == was.family, "the terminal family changed", bytes);
  if (r.status == DecodeStatus::Incomplete) {
    Check(!settle, "Incomplete while settling", bytes);
    Check(r.consumed == 0, "Incomplete consumed bytes", bytes);
    Check(r.key.empty(), "Incomplete with a key", bytes);
    Check(now.inPaste == was.inPaste, "Incomplete changed the paste state", bytes);
    Check(bytes.size() <= kLongestWait, "waits on an unbounded run of bytes", bytes);
    Check(PendingWait(bytes, now) != InputWait::None, "waits with no wait to end it", bytes);
    return;
  }
  Check(r.consumed >= 1, "a decision consumed nothing", bytes);
  Check(r.consumed <= bytes.size(), "consumed more than given", bytes);
  if (r.status == DecodeStatus::Dropped) {
    Check(r.key.empty(), "a dropped sequence with a key", bytes);
  } else {
    Check(IsKeyString(r.key, was.mouseClicks), "not a PC key string", bytes);
  }
  if (was.swallowing != Swallowing::Nothing) {
    // Only what follows the swallowed run, once it has ended, is a key.
    Check(r.status == DecodeStatus::Dropped || now.swallowing == Swallowing::Nothing,
          "a swallowed run produced a key", bytes);
    if (r.status == DecodeStatus::Dropped || was.swallowing == Swallowing::MouseBytes) return;
  }

  // Printable ASCII is itself, in a paste or not.
  if (first >= 0x20 && first < 0x7F) {
    Check(r.status == DecodeStatus::Key && r.consumed == 1 && r.key == std::string(1, char(first)),
          "a printable byte is not its own key", bytes);
  }
  // A character beyond ASCII is a PC character or nothing: never a control
  // key (code page 437 has glyphs at the control codes) and never extended.
  if (first >= 0x80 && r.status == DecodeStatus::Key) {
    Check(r.key.size() == 1 && static_cast<unsigned char>(r.key[0]) >= 0x80,
          "a character became a control or extended key", bytes);
  }
  if (was.inPaste) {
    // Pasted text is characters only: it can never move, finish or abandon.
    if (r.status == DecodeStatus::Key) {
      Check(r.key.size() == 1 && !IsControl(static_cast<unsigned char>(r.key[0])),
            "a paste produced a command key", bytes);
    }
    if (!now.inPaste) {
      Check(r.status == DecodeStatus::Dropped && r.consumed == 6 &&
                bytes.substr(0, 6) == "\x1b[201~",
            "a paste ended without its end marker", bytes);
    }
    return;
  }
  // Ordinary bytes outside a paste.
  if (first == 0x00) {
    Check(r.key == std::string("\0\3", 2) && r.consumed == 1, "NUL is not Ctrl-@ (NUL 3)", bytes);
  } else if (first == 0x7F || first == 0x08) {
    Check(r.key == "\b" && r.consumed == 1, "DEL/BS is not Backspace", bytes);
  } else if (IsControl(first) && first != 0x1B) {
    Check(r.key == std::string(1, char(first)) && r.consumed == 1, "a control byte is not itself",
          bytes);
  }
}

// The keys decoded (how many pieces the dropped bytes went in may differ
// with the reads: a swallowed string goes as it comes).
struct Decoded {
  DecodeStatus status;
  std::string key;
  bool operator==(const Decoded&) const = default;
};

// What the console settles when it comes back after a pause, by the rule
// it reads with (vt/input_wait.h): a lone Esc whose wait ran out; after a
// stall the quiet counts from the next read, so nothing.
constexpr char kPause = '\xfe';
constexpr char kStall = '\xff';
constexpr int kEscDelayMs = morvane::detail::kDefaultEscDelayMs;

void SettleAtBreak(char mark, std::string& pending, DecoderState& state, std::vector<Decoded>& out) {
  auto quiet = std::chrono::milliseconds(mark == kPause ? kEscDelayMs + 50 : 0);
  if (pending.empty() ||
      !morvane::detail::SettlesBeforeNewBytes(PendingWait(pending, state), kEscDelayMs, quiet)) {
    return;
  }
  std::size_t keysBefore = out.size();
  bool loneEsc = pending == "\x1b";
  std::string_view rest = pending;
  while (!rest.empty()) {
    DecoderState was = state;
    DecodeResult r = DecodeKey(rest, true, state);
    CheckCall(r, rest, true, was, state);
    if (r.status == DecodeStatus::Key) out.push_back({r.status, r.key});
    rest.remove_prefix(r.consumed);
  }
  if (loneEsc) {
    Check(out.size() == keysBefore + 1 && out.back().key == "\x1b", "a lone Esc before a pause is not the Esc key",
          pending);
  }
  pending.clear();
}

// Decodes `bytes` that have all arrived: whole sequences as they stand,
// partial ones settled. Appends to `out` and returns the final state.
void DecodeRest(std::string_view rest, DecoderState& state, std::vector<Decoded>& out) {
  while (!rest.empty()) {
    DecoderState was = state;
    DecodeResult r = DecodeKey(rest, false, state);
    CheckCall(r, rest, false, was, state);
    if (r.status == DecodeStatus::Incomplete) {
      r = DecodeKey(rest, true, state);
      CheckCall(r, rest, true, was, state);
    }
    if (r.status == DecodeStatus::Key) out.push_back({r.status, r.key});
    rest.remove_prefix(r.consumed);
  }
}

// The same bytes arriving in reads of 1 to 8 bytes: after each read only
// whole sequences are decoded; what is left settles after the last. With
// `breaks`, a pause or stall mark ends a write, and what it settles is
// settled before the next write's bytes join the pending ones.
void DecodeInReads(std::string_view bytes, unsigned seed, DecoderState& state,
                   std::vector<Decoded>& out, bool breaks = false) {
  std::string pending;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (breaks && (bytes[at] == kPause || bytes[at] == kStall)) {
      SettleAtBreak(bytes[at], pending, state, out);
      if (bytes[at] == kPause) {
        Check(PendingWait(pending, state) != InputWait::EscKey, "a lone Esc waits on across a pause", pending);
      }
      ++at;
      continue;
    }
    seed = seed * 1103515245u + 12345u;
    std::size_t take = std::min<std::size_t>(1 + (seed >> 16) % 8, bytes.size() - at);
    if (breaks) {
      std::size_t mark = bytes.substr(at, take).find_first_of(std::string_view("\xfe\xff", 2));
      if (mark != std::string_view::npos) take = mark;
    }
    pending.append(bytes.substr(at, take));
    at += take;
    std::string_view rest = pending;
    while (!rest.empty()) {
      DecoderState was = state;
      DecodeResult r = DecodeKey(rest, false, state);
      CheckCall(r, rest, false, was, state);
      if (r.status == DecodeStatus::Incomplete) break;
      if (r.status == DecodeStatus::Key) out.push_back({r.status, r.key});
      rest.remove_prefix(r.consumed);
    }
    pending.erase(0, pending.size() - rest.size());
  }
  DecodeRest(pending, state, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned control = data[0];
  const unsigned seed = data[1];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  DecoderState start;
  start.family = static_cast<TermFamily>((control & 7) % kFamilies);
  start.inPaste = (control & 8) != 0;
  start.kittyKeys = (control & 16) != 0;
  start.mouseClicks = (control & 32) != 0;
  static const morvane::detail::InputCharset latin1 = morvane::detail::InputCharsetFor("ISO-8859-1");
  static const morvane::detail::InputCharset gbk = morvane::detail::InputCharsetFor("GBK");
  if (control & 64) start.charset = (control & 7) >= kFamilies ? &gbk : &latin1;

  std::vector<Decoded> whole;
  DecoderState wholeState = start;
  DecodeRest(bytes, wholeState, whole);

  std::vector<Decoded> inReads;
  DecoderState readsState = start;
  DecodeInReads(bytes, seed, readsState, inReads);
  if (inReads != whole || readsState.inPaste != wholeState.inPaste ||
      readsState.kittyKeys != wholeState.kittyKeys ||
      readsState.swallowing != wholeState.swallowing) {
    Fail("reads of other sizes decode to other keys", bytes);
  }

  // Settling on every call, as when scripted bytes are fed all at once.
  DecoderState settled = start;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    DecoderState was = settled;
    DecodeResult r = DecodeKey(rest, true, settled);
    CheckCall(r, rest, true, was, settled);
    rest.remove_prefix(r.consumed);
  }

  if (control & 128) {
    // Pauses and stalls: the keys are the same in reads of other sizes, and
    // a stall changes nothing (the bytes went on coming): without its marks
    // the bytes give the same keys.
    std::vector<Decoded> paused;
    DecoderState pausedState = start;
    DecodeInReads(bytes, seed, pausedState, paused, true);
    std::string withoutStalls(bytes);
    std::erase(withoutStalls, kStall);
    std::vector<Decoded> unstalled;
    DecoderState unstalledState = start;
    DecodeInReads(withoutStalls, seed * 7u + 1u, unstalledState, unstalled, true);
    if (paused != unstalled) Fail("a stall or the read sizes changed the keys", bytes);
  }

  morvane::detail::FamilyFromTerm(bytes);
  return 0;
}
