// SPDX-License-Identifier: MIT
// Terminal input bytes to PC key strings.
//
// A small state machine over the front of the buffer:
//   ordinary byte   -> itself (NUL -> NUL+3, DEL and BS -> Backspace 8)
//   UTF-8 character -> its code page 437 code, or dropped (in the UTF-8
//                      text mode: its own bytes); in an 8-bit locale one
//                      byte of its character set is the character
//   ESC [ ... final -> CSI: leader, parameters, intermediates, final byte
//   ESC O ... final -> SS3, with Konsole's and old xterm's modifier digit
//   ESC + a key     -> Alt + that key
// The key a sequence names comes from the tables in key_tables.cpp, keyed by
// its final byte and first parameter; its modifier parameter is folded into
// the PC code there. Inside a bracketed paste only the end marker counts.
//
// Terminal-generated input is swallowed whole, never typed: reports with a
// leader byte (`CSI ? ...`, `CSI < ...`), X10 mouse reports (`CSI M` and
// three bytes), OSC, DCS, APC, PM and SOS strings up to their terminator,
// and a CSI longer than any key up to its final byte. What began in one
// read and goes on in the next is swallowed through DecoderState, with a
// bound on its length; the console ends it too when its wait runs out.
// Bytes 0x80-0x9F are UTF-8 continuation bytes here (in an 8-bit locale
// nothing), never C1 controls.
//
// Terminal quirks a strict ECMA-48 parser gets wrong, handled here:
//   the Linux console's F1-F5 `ESC [ [ A`..`E` (the second '[' is a final);
//   rxvt's `CSI n $` (Shift), whose '$' is an intermediate byte;
//   `CSI 1;5R` is Ctrl-F3, not a cursor position report: the console never
//   asks for the position, and only `CSI ? r;c R` is treated as a report.
#include "console/vt/key_decoder.h"

#include "console/vt/input_charset.h"
#include "console/vt/key_tables.h"
#include "console/text/text_mode.h"
#include "console/text/unicode.h"

#include <morvane/console_types.h>

#include <algorithm>

namespace morvane::detail {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;  // CAN and SUB cancel a string
constexpr unsigned char kSub = 0x1A;

// No key sequence is longer; a run without a final byte is cut here so that
// garbage cannot hold the decoder in Incomplete for ever.
constexpr std::size_t kMaxSequenceLength = 64;

// The most bytes one swallowed string or CSI tail may hold: past it what
// follows is read as keys again, so a stream that never ends cannot eat the
// keyboard for ever.
constexpr std::size_t kMaxSwallowed = 1 << 16;

// An X10 mouse report's bytes after `CSI M`: button, column, row.
constexpr std::size_t kX10ReportBytes = 3;

// The kitty keyboard protocol's "disambiguate escape codes" flag, as its
// query's answer `CSI ? flags u` reports it. The console's terminal side
// sends, at open: `CSI > 1 u` (push the flag), `CSI ? u` (the query) and
// `CSI c` (primary device attributes, answered by every terminal, so an
// answer `CSI ? ... c` without a `CSI ? flags u` before it means the
// protocol is not there). Both answers are swallowed; the first sets
// DecoderState::kittyKeys.
constexpr int kKittyDisambiguate = 1;

// SGR mouse reports `CSI < b ; x ; y M` (press) and `... m` (release): b 0
// is the left button with no modifier and no motion.
constexpr int kMouseLeftPress = 0;

constexpr int kPasteStart = 200;  // CSI 200~
constexpr int kPasteEnd = 201;    // CSI 201~
constexpr std::string_view kPasteEndMarker = "\x1b[201~";

// kitty's key event types (`CSI code ; mods:event u`).
constexpr int kKeyRelease = 3;

DecodeResult KeyResult(PcCode code, std::size_t consumed) {
  DecodeResult result{DecodeStatus::Key, consumed, {}};
  if (code & kExtended) {
    result.key = {'\0', static_cast<char>(code & 0xFF)};
  } else {
    result.key.assign(1, static_cast<char>(code));
  }
  return result;
}

DecodeResult DroppedResult(std::size_t consumed) { return {DecodeStatus::Dropped, consumed, {}}; }
DecodeResult IncompleteResult() { return {DecodeStatus::Incomplete, 0, {}}; }

// ---- UTF-8 -------------------------------------------------------------------

// The key of the character `codePoint`, typed as `length` bytes: in the
// UTF-8 text mode the character's UTF-8, otherwise its code page 437 code.
DecodeResult CharacterKey(char32_t codePoint, std::size_t length) {
  if (Utf8Mode()) {
    DecodeResult result{DecodeStatus::Key, length, {}};
    AppendUtf8(result.key, codePoint);
    return result;
  }
  PcCode code = CharacterCode(codePoint);
  return code != kNoKey ? KeyResult(code, length) : DroppedResult(length);
}

// Pre: bytes[0] >= 0x80. One character of a multibyte legacy set, whole:
// a part of one is never a key. One the text mode cannot hold is refused.
DecodeResult DecodeMultibyte(std::string_view bytes, bool settle, const InputCharset& charset) {
  MultibyteChar ch = charset.readMultibyte(charset.multibyteContext, bytes.substr(0, kMultibyteMax));
  if (ch.length == 0) {
    if (bytes.size() < kMultibyteMax) return settle ? DroppedResult(bytes.size()) : IncompleteResult();
    return DroppedResult(1);
  }
  if (ch.codePoint == 0) return DroppedResult(ch.length);
  DecodeResult result = CharacterKey(ch.codePoint, ch.length);
  result.refused = result.status == DecodeStatus::Dropped;
  return result;
}

// Pre: bytes[0] >= 0x80. One typed or pasted character.
DecodeResult DecodeCharacter(std::string_view bytes, bool settle, const DecoderState& state) {
  if (state.charset != nullptr && state.charset->readMultibyte != nullptr) {
    return DecodeMultibyte(bytes, settle, *state.charset);
  }
  if (state.charset != nullptr) {
    char32_t codePoint = state.charset->high[static_cast<unsigned char>(bytes[0]) - 0x80];
    return codePoint != 0 ? CharacterKey(codePoint, 1) : DroppedResult(1);
  }
  Utf8Scan ch = ScanUtf8(bytes);
  switch (ch.kind) {
    case Utf8Scan::Kind::Partial:
      return settle ? DroppedResult(bytes.size()) : IncompleteResult();
    case Utf8Scan::Kind::Invalid:
      return DroppedResult(ch.length);
    case Utf8Scan::Kind::Valid:
      break;
  }
  // In the UTF-8 text mode the key is the character itself, as typed.
  if (Utf8Mode()) return {DecodeStatus::Key, ch.length, std::string(bytes.substr(0, ch.length))};
  return CharacterKey(ch.codePoint, ch.length);
}

// ---- CSI and SS3 sequences ------------------------------------------------

constexpr int kMaxParams = 4;
constexpr int kMaxParamValue = 10'000'000;

// Numeric parameters `a:b;c:d`: the value and first sub-parameter of each.
struct Params {
  int value[kMaxParams] = {};
  int sub[kMaxParams] = {};
  int count = 0;     // parameters seen (an empty one counts once a ';' follows)
  int subIndex = 0;  // position inside the current parameter

  void Digit(unsigned char c) {
    if (count == 0) count = 1;
    if (count > kMaxParams || subIndex > 1) return;
    int& target = subIndex == 0 ? value[count - 1] : sub[count - 1];
    if (target < kMaxParamValue) target = target * 10 + (c - '0');
  }
  void NextParam() {
    count = (count == 0 ? 1 : count) + 1;
    subIndex = 0;
  }
  void NextSub() {
    if (count == 0) count = 1;
    ++subIndex;
  }
  int Value(int index) const { return index < count && index < kMaxParams ? value[index] : 0; }
  int Sub(int index) const { return index < count && index < kMaxParams ? sub[index] : 0; }
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

// The modifier parameter m = 1 + bits; 0 (absent) and 1 mean none.
unsigned ModifierBits(int m) { return m > 1 ? static_cast<unsigned>(m - 1) & kModifierMask : 0; }

// A sequence's outcome before the Alt prefix and the fold: status and
// consumed as in DecodeResult, `key` valid when status is Key, unless
// `direct` holds a key string that needs no fold (a mouse click).
struct Sequence {
  DecodeStatus status;
  std::size_t consumed;
  KeyEvent key;
  std::string direct;
};

Sequence SequenceKey(KeyEvent key, std::size_t consumed) {
  return {DecodeStatus::Key, consumed, key, {}};
}
Sequence SequenceDirect(std::string key, std::size_t consumed) {
  return {DecodeStatus::Key, consumed, {}, std::move(key)};
}
Sequence SequenceDropped(std::size_t consumed) { return {DecodeStatus::Dropped, consumed, {}, {}}; }
Sequence SequenceIncomplete() { return {DecodeStatus::Incomplete, 0, {}, {}}; }

void StartSwallowing(Swallowing what, DecoderState& state) {
  state.swallowing = what;
  state.swallowed = 0;
}

// Alt-[ and Alt-O send the CSI and SS3 introducers; only the Esc wait running
// out, or a byte that cannot go on, tells them from a sequence.
Sequence AltIntroducer(unsigned char introducer) {
  return SequenceKey({KeyId::Char, introducer, kAlt}, 2);
}

// The key of a complete CSI sequence without leader or intermediates.
Sequence DispatchCsi(unsigned char final, const Params& params, std::size_t consumed,
                     DecoderState& state) {
  KeyEvent key;
  int modifier = 0;
  switch (final) {
    case '~':
      if (params.Value(0) == kPasteStart || params.Value(0) == kPasteEnd) {
        state.inPaste = params.Value(0) == kPasteStart;
        return SequenceDropped(consumed);
      }
      if (params.Value(0) == 27 && params.count >= 3) {
        key = CodePointKey(params.Value(2));  // xterm modifyOtherKeys: CSI 27 ; m ; code ~
      } else {
        key = TildeKey(params.Value(0), state.family);
      }
      modifier = params.Value(1);
      break;
    case '^':  // rxvt: Ctrl
      key = TildeKey(params.Value(0), state.family);
      key.mods |= kCtrl;
      break;
    case '$':  // rxvt: Shift
      key = TildeKey(params.Value(0), state.family);
      key.mods |= kShift;
      break;
    case '@':  // rxvt: Ctrl-Shift
      key = TildeKey(params.Value(0), state.family);
      key.mods |= kCtrl | kShift;
      break;
    case 'u':  // kitty and fixterms: CSI code[:shifted] ; mods[:event] u
      if (params.Sub(1) == kKeyRelease) return SequenceDropped(consumed);
      // CSI 1;m u is no code point but keypad 5 (SS3 u) with a modifier.
      key = params.Value(0) == 1 ? CsiLetterKey(final) : CodePointKey(params.Value(0));
      modifier = params.Value(1);
      if (key.id == KeyId::Char && (ModifierBits(modifier) & kShift) && params.Sub(0) > 0) {
        key = CodePointKey(params.Sub(0));  // the shifted key the terminal reports
      }
      break;
    default:
      if (state.family == TermFamily::St && params.count <= 1) {
        key = StKey(final, params.Value(0));
        if (key.id != KeyId::None) break;
      }
      // A bare CSI M starts an X10 mouse report (left on by a program that
      // crashed, say): its three bytes go too. rxvt's CSI b;x;y M as well.
      if (final == 'M' && params.count == 0) {
        StartSwallowing(Swallowing::MouseBytes, state);
        return SequenceDropped(consumed);
      }
      if (final == 'M' && params.count >= 3) return SequenceDropped(consumed);
      key = CsiLetterKey(final);
      // CSI 1 ; m X, or the older CSI m X without the 1.
      modifier = params.count >= 2 ? params.Value(1) : params.Value(0);
      break;
  }
  if (key.id == KeyId::None) return SequenceDropped(consumed);
  key.mods |= ModifierBits(modifier);
  return SequenceKey(key, consumed);
}

// Replies and reports with a leader byte: never keys, but two of them
// matter. `CSI ? flags u` answers the kitty keyboard query; an SGR mouse
// report is a click when it is a plain left-button press on the page while
// reporting is on (releases, other buttons, the wheel and drags are not).
Sequence DispatchReport(unsigned char leader, unsigned char final, const Params& params,
                        std::size_t consumed, DecoderState& state) {
  if (leader == '?' && final == 'u') {
    state.kittyKeys = (params.Value(0) & kKittyDisambiguate) != 0;
  } else if (leader == '<' && final == 'M' && state.mouseClicks && params.count == 3 &&
             params.Value(0) == kMouseLeftPress) {
    int col = params.Value(1);
    int row = params.Value(2);
    if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols) {
      return SequenceDirect(MouseClickKey(row, col), consumed);
    }
  }
  return SequenceDropped(consumed);
}

// Pre: bytes starts with ESC [.
Sequence ParseCsi(std::string_view bytes, bool settle, DecoderState& state) {
  const std::size_t size = bytes.size();
  if (size == 2) return settle ? AltIntroducer('[') : SequenceIncomplete();

  // Linux console F1-F5: ESC [ [ A..E.
  if (bytes[2] == '[') {
    if (size == 3) return settle ? SequenceDropped(3) : SequenceIncomplete();
    auto letter = static_cast<unsigned char>(bytes[3]);
    if (letter >= 'A' && letter <= 'E') {
      return SequenceKey({static_cast<KeyId>(static_cast<int>(KeyId::F1) + (letter - 'A')), 0, 0},
                         4);
    }
    return SequenceDropped(3);
  }

  std::size_t i = 2;
  unsigned char leader = 0;  // '<' '=' '>' '?': replies and mouse reports, never keys
  if (bytes[i] >= 0x3C && bytes[i] <= 0x3F) leader = static_cast<unsigned char>(bytes[i++]);
  Params params;
  bool malformed = false;  // intermediates or misplaced bytes: not a key
  for (; i < size; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (IsDigit(c)) {
      params.Digit(c);
    } else if (c == ';') {
      params.NextParam();
    } else if (c == ':') {
      params.NextSub();
    } else if (c >= 0x3C && c <= 0x3F) {
      malformed = true;
    } else if (IsIntermediate(c)) {
      if (c == '$' && leader == 0 && !malformed && params.count <= 1) {
        return DispatchCsi(c, params, i + 1, state);  // rxvt's Shift suffix
      }
      malformed = true;
    } else if (IsFinal(c)) {
      if (malformed) return SequenceDropped(i + 1);
      if (leader != 0) return DispatchReport(leader, c, params, i + 1, state);
      return DispatchCsi(c, params, i + 1, state);
    } else {
      // A control or non-ASCII byte cannot go on: swallow what came before it.
      return i == 2 ? AltIntroducer('[') : SequenceDropped(i);
    }
    if (i + 1 >= kMaxSequenceLength) {
      StartSwallowing(Swallowing::CsiTail, state);
      return SequenceDropped(i + 1);
    }
  }
  return settle ? SequenceDropped(size) : SequenceIncomplete();
}

// Pre: bytes starts with ESC O. Konsole and old xterm put the modifier
// between: ESC O 5 R is Ctrl-F3.
Sequence ParseSs3(std::string_view bytes, bool settle, DecoderState& state) {
  const std::size_t size = bytes.size();
  if (size == 2) return settle ? AltIntroducer('O') : SequenceIncomplete();
  Params params;
  for (std::size_t i = 2; i < size; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (IsDigit(c)) {
      params.Digit(c);
    } else if (c == ';') {
      params.NextParam();
    } else if (IsFinal(c)) {
      KeyEvent key = Ss3Key(c, state.family);
      if (key.id == KeyId::None) return SequenceDropped(i + 1);
      key.mods |= ModifierBits(params.count >= 2 ? params.Value(1) : params.Value(0));
      return SequenceKey(key, i + 1);
    } else {
      return i == 2 ? AltIntroducer('O') : SequenceDropped(i);
    }
    if (i + 1 >= kMaxSequenceLength) {
      StartSwallowing(Swallowing::CsiTail, state);
      return SequenceDropped(i + 1);
    }
  }
  return settle ? SequenceDropped(size) : SequenceIncomplete();
}

// Pre: bytes starts with ESC [ or ESC O.
Sequence ParseSequence(std::string_view bytes, bool settle, DecoderState& state) {
  return bytes[1] == '[' ? ParseCsi(bytes, settle, state) : ParseSs3(bytes, settle, state);
}

// The PC key of a sequence that starts `prefix` bytes into the buffer
// (1 after an Alt prefix), with `extraMods` added.
DecodeResult FoldSequence(const Sequence& sequence, std::size_t prefix, unsigned extraMods) {
  switch (sequence.status) {
    case DecodeStatus::Incomplete:
      return IncompleteResult();
    case DecodeStatus::Dropped:
      return DroppedResult(prefix + sequence.consumed);
    case DecodeStatus::Key:
      break;
  }
  if (!sequence.direct.empty()) {
    // Alt with a mouse click is no key.
    if (prefix > 0) return DroppedResult(prefix + sequence.consumed);
    return {DecodeStatus::Key, sequence.consumed, sequence.direct};
  }
  KeyEvent key = sequence.key;
  key.mods |= extraMods;
  PcCode code = FoldModifiers(key);
  return code != kNoKey ? KeyResult(code, prefix + sequence.consumed)
                        : DroppedResult(prefix + sequence.consumed);
}

// ---- Keys that start with ESC -------------------------------------------------

// Pre: bytes starts with ESC ESC. Alt-Esc, or Alt + the sequence the second
// ESC starts (Alt-Up from rxvt and PuTTY is ESC CSI A).
DecodeResult DecodeAltEscape(std::string_view bytes, bool settle, DecoderState& state) {
  if (bytes.size() == 2) return settle ? KeyResult(Ext(1), 2) : IncompleteResult();
  if (bytes[2] == '[' || bytes[2] == 'O') {
    return FoldSequence(ParseSequence(bytes.substr(1), settle, state), 1, kAlt);
  }
  return KeyResult(Ext(1), 2);
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) open a
// string. Alone they are Alt keys too (Alt-], Alt-P, Alt-Shift-X), none of
// which is a command: so the introducer alone waits as a begun sequence
// does, and a string is taken to begin when the byte after it is one
// terminals begin theirs with: for OSC a digit or the `l`/`L` of a title
// report, for DCS a parameter or intermediate byte (`DCS 1$r...`,
// `DCS >|...`), for APC that or kitty's `G`; PM and SOS carry free text,
// so any byte but a control begins theirs.
bool IsStringIntroducer(unsigned char c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

bool StartsString(unsigned char introducer, unsigned char first) {
  bool parameterLike = first >= 0x20 && first <= 0x3F;
  switch (introducer) {
    case ']':
      return IsDigit(first) || first == 'l' || first == 'L';
    case 'P':
      return parameterLike;
    case '_':
      return parameterLike || first == 'G';
    case '^':
    case 'X':
      return first >= 0x20 && first != kDel;
    default:
      return false;
  }
}

// Pre: bytes starts with ESC.
DecodeResult DecodeEscape(std::string_view bytes, bool settle, DecoderState& state) {
  if (bytes.size() == 1) return settle ? KeyResult(27, 1) : IncompleteResult();
  auto next = static_cast<unsigned char>(bytes[1]);
  if (next == '[' || next == 'O') return FoldSequence(ParseSequence(bytes, settle, state), 0, 0);
  if (next == kEsc) return DecodeAltEscape(bytes, settle, state);
  if (IsStringIntroducer(next)) {
    if (bytes.size() == 2 && !settle) return IncompleteResult();  // the body may come late
    if (bytes.size() >= 3 && StartsString(next, static_cast<unsigned char>(bytes[2]))) {
      StartSwallowing(Swallowing::String, state);
      return DroppedResult(2);
    }
  }
  if (next < 0x80) {
    // The Linux console sends Shift-Tab as ESC TAB (kcbt=\E^I).
    if (next == '\t' && state.family == TermFamily::Linux) return KeyResult(Ext(15), 2);
    KeyEvent key = ByteKey(next);
    key.mods |= kAlt;
    PcCode code = FoldModifiers(key);
    return code != kNoKey ? KeyResult(code, 2) : DroppedResult(2);
  }
  // ESC + a non-ASCII character: the PC has no Alt code for any; drop it whole.
  if (state.charset != nullptr && state.charset->readMultibyte != nullptr) {
    DecodeResult ch = DecodeMultibyte(bytes.substr(1), settle, *state.charset);
    if (ch.status == DecodeStatus::Incomplete) return ch;
    return DroppedResult(1 + ch.consumed);
  }
  if (state.charset != nullptr) return DroppedResult(2);
  Utf8Scan ch = ScanUtf8(bytes.substr(1));
  if (ch.kind == Utf8Scan::Kind::Partial) {
    return settle ? DroppedResult(bytes.size()) : IncompleteResult();
  }
  return DroppedResult(1 + ch.length);
}

// Inside a bracketed paste: characters only, until the end marker. Controls
// (line breaks, tabs, a stray ESC) are dropped so that a paste can never
// move to another field, finish or abandon editing.
DecodeResult DecodePasted(std::string_view bytes, bool settle, DecoderState& state) {
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first >= 0x20 && first < kDel) return KeyResult(first, 1);
  if (first >= 0x80) return DecodeCharacter(bytes, settle, state);
  if (first == kEsc) {
    std::size_t matched = 0;
    while (matched < bytes.size() && matched < kPasteEndMarker.size() &&
           bytes[matched] == kPasteEndMarker[matched]) {
      ++matched;
    }
    if (matched == kPasteEndMarker.size()) {
      state.inPaste = false;
      return DroppedResult(matched);
    }
    // The marker may be split across reads.
    if (matched == bytes.size()) return settle ? DroppedResult(matched) : IncompleteResult();
  }
  return DroppedResult(1);
}

bool IsCsiTailByte(unsigned char c) { return c >= 0x20 && c <= 0x3F; }

// Where swallowed input ends: how many of `bytes` belong to it, and whether
// its end is among them. A string ends with BEL, ST (ESC \), CAN or SUB, or
// where an ESC starts something else; a CSI tail with its final byte or any
// byte that cannot be part of it; an X10 report after its three bytes.
struct SwallowedRun {
  std::size_t length;
  bool ended;
  bool waitsForSt;  // the run stops at an ESC that may start ST
};

SwallowedRun FindSwallowedEnd(std::string_view bytes, const DecoderState& state) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  switch (state.swallowing) {
    case Swallowing::MouseBytes: {
      std::size_t left = kX10ReportBytes - std::min(state.swallowed, kX10ReportBytes);
      std::size_t take = std::min(left, size);
      return {take, take == left, false};
    }
    case Swallowing::CsiTail:
      while (i < size && IsCsiTailByte(static_cast<unsigned char>(bytes[i]))) ++i;
      if (i == size) return {i, false, false};
      return {IsFinal(static_cast<unsigned char>(bytes[i])) ? i + 1 : i, true, false};
    case Swallowing::String:
      for (; i < size; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == kBel || c == kCan || c == kSub) return {i + 1, true, false};
        if (c == kEsc) {
          if (i + 1 == size) return {i, false, true};
          return {bytes[i + 1] == '\\' ? i + 2 : i, true, false};
        }
      }
      return {size, false, false};
    case Swallowing::Nothing:
      break;
  }
  return {0, true, false};
}

DecodeResult DecodeSwallowed(std::string_view bytes, bool settle, DecoderState& state) {
  SwallowedRun run = FindSwallowedEnd(bytes, state);
  std::size_t room = kMaxSwallowed - std::min(state.swallowed, kMaxSwallowed);
  if (run.length >= room) run = {room, true, false};  // at its bound: keys again after it
  state.swallowed += run.length;
  // Once the wait has run out the run ends here too.
  if (run.ended || settle) state.swallowing = Swallowing::Nothing;
  if (run.length > 0) return DroppedResult(run.length);
  if (run.waitsForSt) {
    if (!settle) return IncompleteResult();
    return DroppedResult(1);  // the ESC of an ST that never came
  }
  // The run ended before the first byte, which starts something else.
  return DecodeKey(bytes, settle, state);
}

}  // namespace

DecodeResult DecodeKey(std::string_view bytes, bool settle, DecoderState& state) {
  if (bytes.empty()) return IncompleteResult();
  if (state.swallowing != Swallowing::Nothing) return DecodeSwallowed(bytes, settle, state);
  if (state.inPaste) return DecodePasted(bytes, settle, state);
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first >= 0x20 && first < kDel) return KeyResult(first, 1);
  if (first >= 0x80) return DecodeCharacter(bytes, settle, state);
  if (first == kEsc) return DecodeEscape(bytes, settle, state);
  // Terminals send Backspace as DEL or BS, by their own setting.
  if (first == kDel || first == kBackspace) return KeyResult(8, 1);
  // A lone NUL would read as the start of an extended key.
  if (first == 0) return KeyResult(Ext(3), 1);
  return KeyResult(first, 1);
}

InputWait PendingWait(std::string_view pending, const DecoderState& state) {
  if (state.inPaste) return InputWait::Paste;
  if (state.swallowing != Swallowing::Nothing) return InputWait::Sequence;
  if (pending.empty()) return InputWait::None;
  bool loneEsc = pending == "\x1b" || pending == "\x1b\x1b";
  // Under the kitty protocol Esc is CSI 27 u: a lone ESC is a split sequence.
  return loneEsc && !state.kittyKeys ? InputWait::EscKey : InputWait::Sequence;
}

void EndSwallowing(DecoderState& state) {
  state.swallowing = Swallowing::Nothing;
  state.swallowed = 0;
}

void EndStalledInput(DecoderState& state) {
  state.inPaste = false;
  EndSwallowing(state);
}

TermFamily FamilyFromTerm(std::string_view term) {
  if (term.starts_with("linux")) return TermFamily::Linux;
  if (term == "st" || term.starts_with("st-") || term.starts_with("stterm")) return TermFamily::St;
  if (term.starts_with("rxvt") || term.starts_with("urxvt")) return TermFamily::Rxvt;
  if (term.starts_with("putty")) return TermFamily::Putty;
  return TermFamily::Xterm;
}

}  // namespace morvane::detail
