// SPDX-License-Identifier: MIT
// Finding typed signal keys in terminal input (signal_keys.h).
#include "console/vt/signal_keys.h"

#include "console/vt/key_tables.h"

#include <signal.h>

namespace morvane::detail {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr std::size_t kPasteEndLength = sizeof kPasteEnd - 1;
constexpr int kPasteStart = 200;
// As in the decoder: no key sequence is longer, and kitty's release events
// are no key presses.
constexpr std::size_t kMaxSequenceLength = 64;
constexpr int kKeyRelease = 3;
constexpr int kMaxParams = 4;
constexpr int kMaxValue = 10'000'000;

// `a:b;c:d` parameters, the value and first sub-parameter of each.
struct Params {
  int value[kMaxParams] = {};
  int sub[kMaxParams] = {};
  int count = 0;
  int subIndex = 0;
  int Value(int i) const { return i < count && i < kMaxParams ? value[i] : 0; }
  int Sub(int i) const { return i < count && i < kMaxParams ? sub[i] : 0; }
};

// A CSI or SS3 sequence starting at an ESC: where it ends and what it says.
struct Sequence {
  enum Kind { Cut, Done } kind = Cut;
  std::size_t end = 0;  // one past its last byte
  unsigned char leader = 0;
  unsigned char final = 0;
  bool plain = true;  // no leader, intermediates or misplaced bytes
  Params params;
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Pre: bytes[at] is ESC and bytes[at + 1] is '[' or 'O'.
Sequence ReadSequence(const char* bytes, std::size_t size, std::size_t at) {
  Sequence s;
  std::size_t i = at + 2;
  if (bytes[at + 1] == '[' && i < size) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x3C && c <= 0x3F) {
      s.leader = c;
      s.plain = false;
      ++i;
    }
  }
  for (; i < size; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    Params& p = s.params;
    if (IsDigit(c)) {
      if (p.count == 0) p.count = 1;
      if (p.count <= kMaxParams && p.subIndex <= 1) {
        int& target = p.subIndex == 0 ? p.value[p.count - 1] : p.sub[p.count - 1];
        if (target < kMaxValue) target = target * 10 + (c - '0');
      }
    } else if (c == ';') {
      p.count = (p.count == 0 ? 1 : p.count) + 1;
      p.subIndex = 0;
    } else if (c == ':') {
      if (p.count == 0) p.count = 1;
      ++p.subIndex;
    } else if (c >= 0x20 && c <= 0x3F) {
      s.plain = false;  // intermediates and misplaced bytes: not a key we fold
    } else if (c >= 0x40 && c <= 0x7E) {
      s.kind = Sequence::Done;
      s.final = c;
      s.end = i + 1;
      return s;
    } else {
      // A byte that cannot go on ends it before that byte.
      s.kind = Sequence::Done;
      s.plain = false;
      s.end = i;
      return s;
    }
    if (i + 1 - at >= kMaxSequenceLength) {
      s.kind = Sequence::Done;
      s.plain = false;
      s.end = i + 1;
      return s;
    }
  }
  s.end = size;
  return s;  // cut off
}

unsigned ModifierBits(int m) { return m > 1 ? static_cast<unsigned>(m - 1) & kModifierMask : 0; }

// The PC code of a key in kitty's or xterm's code point form, as the
// decoder folds it; 0 when it is no ordinary key.
unsigned CodePointCode(const Sequence& s) {
  if (!s.plain) return 0;
  int code = 0;
  int modifier = 0;
  int shifted = 0;
  if (s.final == 'u') {
    if (s.params.Sub(1) == kKeyRelease || s.params.Value(0) == 1) return 0;
    code = s.params.Value(0);
    modifier = s.params.Value(1);
    shifted = s.params.Sub(0);
  } else if (s.final == '~' && s.params.Value(0) == 27 && s.params.count >= 3) {
    code = s.params.Value(2);
    modifier = s.params.Value(1);
  } else {
    return 0;
  }
  KeyEvent key = CodePointKey(code);
  unsigned bits = ModifierBits(modifier);
  if (key.id == KeyId::Char && (bits & kShift) && shifted > 0) key = CodePointKey(shifted);
  key.mods |= bits;
  PcCode pc = FoldModifiers(key);
  return (pc & kExtended) ? 0 : pc;
}

// How many bytes from `at` match the paste end marker.
std::size_t PasteEndMatch(const char* bytes, std::size_t size, std::size_t at) {
  std::size_t n = 0;
  while (at + n < size && n < kPasteEndLength && bytes[at + n] == kPasteEnd[n]) ++n;
  return n;
}

}  // namespace

int SignalForCode(const SignalChars& chars, unsigned code) {
  if (code == 0 || code > 0xFF) return 0;
  if (code == chars.interrupt) return SIGINT;
  if (code == chars.quit) return SIGQUIT;
  if (code == chars.suspend) return SIGTSTP;
  return 0;
}

SignalKeySpan FindSignalKey(const char* bytes, std::size_t size, bool settle,
                            const SignalChars& chars, SignalScan& scan) {
  std::size_t i = 0;
  auto cut = [&](std::size_t at) { return SignalKeySpan{0, 0, at}; };
  while (i < size) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (scan.inPaste) {
      if (c != kEsc) {
        ++i;
        continue;
      }
      std::size_t matched = PasteEndMatch(bytes, size, i);
      if (matched == kPasteEndLength) {
        scan.inPaste = false;
        i += matched;
      } else if (i + matched == size && !settle) {
        return cut(i);  // the marker may be split across reads
      } else {
        i += matched == 0 ? 1 : matched;
      }
      continue;
    }
    if (c != kEsc) {
      if (int sig = SignalForCode(chars, c)) return {sig, i, i + 1};
      ++i;
      continue;
    }
    // ESC: the Esc key, an Alt key or the start of a sequence.
    if (i + 1 == size) {
      if (!settle) return cut(i);
      ++i;
      continue;
    }
    std::size_t at = i;
    auto next = static_cast<unsigned char>(bytes[i + 1]);
    bool alt = false;
    if (next == kEsc) {
      // ESC ESC: Alt-Esc, or Alt with the sequence the second ESC starts.
      if (i + 2 == size) {
        if (!settle) return cut(i);
        i = size;
        continue;
      }
      auto third = static_cast<unsigned char>(bytes[i + 2]);
      if (third != '[' && third != 'O') {
        i += 2;
        continue;
      }
      alt = true;
      ++at;
      next = third;
    }
    if (next != '[' && next != 'O') {
      i += 2;  // an Alt key: never a signal
      continue;
    }
    Sequence s = ReadSequence(bytes, size, at);
    if (s.kind == Sequence::Cut) {
      if (!settle) return cut(i);
      i = size;
      continue;
    }
    if (bytes[at + 1] == '[' && s.plain && s.final == '~' && s.params.Value(0) == kPasteStart) {
      scan.inPaste = true;
    } else if (!alt && bytes[at + 1] == '[') {
      if (int sig = SignalForCode(chars, CodePointCode(s))) return {sig, i, s.end};
    }
    i = s.end;
  }
  return cut(size);
}

}  // namespace morvane::detail
