// SPDX-License-Identifier: MIT
// Reading the bytes a program wrote: which modes it left set, and whether
// anything but glyphs and a painter's escape sequences went out.
#include "vterm_harness.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace morvane::harness {

namespace {

// One escape sequence or character of the byte stream.
struct Token {
  // The kind decides which of the other fields carry meaning. Whatever the kind, a token covers at
  // least one byte, malformed ones included, and the loops that step through a log by token length
  // depend on that to end.
  enum Kind { kText, kControl, kCsi, kEscape, kString, kMalformed } kind = kText;
  std::size_t start = 0;
  std::size_t length = 0;
  std::uint32_t codePoint = 0;  // kText: the character; kControl: the byte
  std::string leader;           // kCsi: private marker (?, >, <, =)
  std::string params;           // kCsi: digits and separators
  std::string intermediates;    // kCsi, kEscape
  char final = 0;               // kCsi, kEscape
};

Token Simple(Token::Kind kind, std::size_t start, std::size_t length, std::uint32_t codePoint = 0) {
  Token t;
  t.kind = kind;
  t.start = start;
  t.length = length;
  t.codePoint = codePoint;
  return t;
}

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// Expects ESC [ at i, which ReadEscape has checked. For ESC [ ? 1 ; 2 0 0 4 h the leader is "?",
// the params are "1;2004", the final is h and the length is 10.
Token ReadCsi(std::string_view s, std::size_t i) {
  Token t;
  t.kind = Token::kCsi;
  t.start = i;
  // The leader has to be taken before the parameters: the parameter range 0x30 to 0x3F includes
  // the marker bytes 0x3C to 0x3F, so in the other order a leading ? would end up in params.
  std::size_t j = i + 2;
  while (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x3C, 0x3F)) t.leader += s[j++];
  while (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x30, 0x3F)) t.params += s[j++];
  while (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x20, 0x2F)) t.intermediates += s[j++];
  if (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x40, 0x7E)) {
    t.final = s[j++];
  } else {
    t.kind = Token::kMalformed;
    // The byte that broke the sequence is counted into the malformed token; if the input simply
    // ended there is none to count.
    if (j < s.size()) ++j;
  }
  t.length = j - i;
  return t;
}

// OSC, DCS, APC, PM and SOS: up to BEL or ST.
Token ReadString(std::string_view s, std::size_t i) {
  Token t;
  t.kind = Token::kString;
  t.start = i;
  std::size_t j = i + 2;
  // Without a terminator the string takes in the rest of the input as one token. A terminator that
  // is found counts towards the length.
  while (j < s.size()) {
    if (s[j] == '\a') {
      ++j;
      break;
    }
    // ST is two bytes, so an ESC ends the string only together with the backslash after it; any
    // other ESC is passed over as string content.
    if (s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') {
      j += 2;
      break;
    }
    ++j;
  }
  t.length = j - i;
  return t;
}

Token ReadEscape(std::string_view s, std::size_t i) {
  // An ESC as the last byte has nothing to introduce, and s[i + 1] below would be out of range.
  if (i + 1 >= s.size()) return Simple(Token::kMalformed, i, 1);
  char next = s[i + 1];
  if (next == '[') return ReadCsi(s, i);
  // In this order the bytes introduce OSC, DCS, APC, PM and SOS.
  if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X') return ReadString(s, i);
  Token t;
  t.kind = Token::kEscape;
  t.start = i;
  std::size_t j = i + 1;
  while (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x20, 0x2F)) t.intermediates += s[j++];
  if (j < s.size() && InRange(static_cast<unsigned char>(s[j]), 0x30, 0x7E)) {
    t.final = s[j++];
  } else {
    // Unlike in ReadCsi, the byte that does not fit is left for the next token: ESC followed by a
    // newline gives a malformed token of length 1, then a control token.
    t.kind = Token::kMalformed;
  }
  t.length = j - i;
  return t;
}

Token ReadUtf8(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  Token t = Simple(Token::kText, i, 1, b);
  // The lead byte tells how many continuation bytes follow. C0 and C1 could only start overlong
  // forms and F5 upwards would pass U+10FFFF, so they get -1, as does a continuation byte with no
  // lead.
  int extra = InRange(b, 0xC2, 0xDF) ? 1 : InRange(b, 0xE0, 0xEF) ? 2 : InRange(b, 0xF0, 0xF4) ? 3 : -1;
  if (extra < 0) return Simple(Token::kMalformed, i, 1, b);
  // The shift leaves the lead byte's payload bits: masks 0x1F, 0x0F and 0x07 for one, two and
  // three extra bytes. E2 94 80 starts with 2, becomes 0x94 after the second byte and 0x2500 after
  // the third.
  std::uint32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    std::size_t at = i + static_cast<std::size_t>(k);
    if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) {
      // Only the lead byte is used up, so the bytes after it are judged on their own. A character
      // cut off by the end of the input lands here too.
      return Simple(Token::kMalformed, i, 1, b);
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3F);
  }
  t.codePoint = cp;
  t.length = static_cast<std::size_t>(extra) + 1;
  return t;
}

// Needs i < s.size(). The first byte alone selects the reader.
Token Next(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b == 0x1B) return ReadEscape(s, i);
  if (b < 0x20 || b == 0x7F) return Simple(Token::kControl, i, 1, b);
  if (b < 0x80) return Simple(Token::kText, i, 1, b);
  return ReadUtf8(s, i);
}

// The numbers of a parameter string ("1;2004" -> 1, 2004; empty -> 0).
std::vector<int> Numbers(const std::string& params) {
  std::vector<int> out;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      out.push_back(value);
      value = 0;
      any = false;
    }
  }
  // The result has at least one element, which lets TraceModes call front() unchecked. "1;" gives
  // 1 and 0, since a trailing separator stands for one more, empty number. params.back() is
  // reached only when out has an element, so params is not empty there.
  if (any || out.empty() || params.back() == ';') out.push_back(value);
  return out;
}

void ApplyPrivateMode(ModeTrace& m, int mode, bool set) {
  switch (mode) {
    case 1: m.cursorKeysApp = set; break;
    case 7: m.autoWrap = set; break;
    case 25: m.cursorVisible = set; break;
    case 47:
    case 1047:
    case 1049: m.altScreen = set; break;
    case 1036: m.altSendsEscape = set; break;
    case 2004: m.bracketedPaste = set; break;
    case 9:
    case 1000:
    case 1002:
    case 1003:
      // The mouse modes share one field, so the last one set wins, and resetting a mode that is
      // not the current one changes nothing: set 1000, set 1002, reset 1000 leaves 1002.
      if (set) {
        m.mouseReporting = mode;
      } else if (m.mouseReporting == mode) {
        m.mouseReporting = 0;
      }
      break;
    case 1006: m.mouseSgr = set; break;
    default: break;
  }
}

// A private mode's setting in the trace, as xterm's save (XTSAVE) keeps it.
bool PrivateMode(const ModeTrace& m, int mode) {
  switch (mode) {
    case 1: return m.cursorKeysApp;
    case 7: return m.autoWrap;
    case 25: return m.cursorVisible;
    case 47:
    case 1047:
    case 1049: return m.altScreen;
    case 1036: return m.altSendsEscape;
    case 2004: return m.bracketedPaste;
    case 9:
    case 1000:
    case 1002:
    case 1003: return m.mouseReporting == mode;
    case 1006: return m.mouseSgr;
    // A mode the trace does not follow is saved as false; restoring it does no harm because
    // ApplyPrivateMode ignores it as well.
    default: return false;
  }
}

// Sequences a painter has no reason to send: those that make the terminal
// answer (the answer would arrive as keys), change the window, or reset it.
std::string ForeignCsi(const Token& t) {
  // The leader and intermediates matter because finals are shared: CSI 5 SP q sets the cursor
  // style and passes, while CSI > q asks for the terminal's version.
  bool query = t.final == 'n' || t.final == 'x' || t.final == 't' ||
               (t.final == 'c' && t.leader != "?") ||  // DA1/DA2; CSI ? n c is the Linux cursor
               (t.final == 'p' && t.intermediates == "$") || (t.final == 'q' && t.leader == ">") ||
               (t.final == 'u' && t.leader == "?");
  if (!query) return {};
  return "a terminal query or window operation CSI " + t.leader + t.params + t.intermediates + t.final;
}

std::string Describe(const char* what, std::size_t at, unsigned value) {
  char line[96];
  std::snprintf(line, sizeof line, "%s %#x at byte %zu", what, value, at);
  return line;
}

}  // namespace

ModeTrace TraceModes(std::string_view log, const ModeTrace& start) {
  ModeTrace m = start;
  std::map<int, bool> saved;  // xterm's store of private modes
  for (std::size_t i = 0; i < log.size();) {
    Token t = Next(log, i);
    i += t.length;
    if (t.kind == Token::kCsi && t.leader == "?" && (t.final == 'h' || t.final == 'l')) {
      // One sequence may carry several modes, applied from left to right.
      for (int mode : Numbers(t.params)) ApplyPrivateMode(m, mode, t.final == 'h');
    } else if (t.kind == Token::kCsi && t.leader == "?" && t.intermediates.empty() && t.final == 's') {
      for (int mode : Numbers(t.params)) saved[mode] = PrivateMode(m, mode);
    } else if (t.kind == Token::kCsi && t.leader == "?" && t.intermediates.empty() && t.final == 'r') {
      for (int mode : Numbers(t.params)) {
        // A mode that was not saved earlier in this log keeps its present setting. The stored
        // value stays, so it can be restored more than once.
        if (auto kept = saved.find(mode); kept != saved.end()) ApplyPrivateMode(m, mode, kept->second);
      }
    } else if (t.kind == Token::kCsi && t.leader.empty() && t.intermediates == " " && t.final == 'q') {
      m.cursorStyle = Numbers(t.params).front();
    } else if (t.kind == Token::kCsi && t.final == 'u' && t.leader == ">" && t.intermediates.empty()) {
      ++m.kittyKeysPushed;
    } else if (t.kind == Token::kCsi && t.final == 'u' && t.leader == "<" && t.intermediates.empty()) {
      // A pop without a number reads as 0 and counts as one. The count stops at zero: popping 3
      // with 2 pushed leaves 0.
      int pops = std::max(1, Numbers(t.params).front());
      m.kittyKeysPushed = std::max(0, m.kittyKeysPushed - pops);
    } else if (t.kind == Token::kEscape && t.intermediates.empty() && t.final == 'c') {
      // The state returns to a default ModeTrace, not to the caller's start.
      m = ModeTrace{};  // RIS: back to the terminal's defaults
    }
  }
  return m;
}

// Stops at the first offence and describes it with its byte offset; an empty result means none was
// found.
std::string FindForeignControl(std::string_view bytes, bool allowBell) {
  for (std::size_t i = 0; i < bytes.size();) {
    Token t = Next(bytes, i);
    i += t.length;
    switch (t.kind) {
      case Token::kText:
        // These are C1 controls written as valid UTF-8, such as C2 9B for U+009B. A bare 0x9B byte
        // is reported as malformed instead.
        if (t.codePoint >= 0x80 && t.codePoint <= 0x9F) return Describe("a C1 code point", t.start, t.codePoint);
        break;
      case Token::kControl:
        // Newline, carriage return, tab and backspace are reported too; the bell is the one
        // control byte that can be let through.
        if (!(allowBell && t.codePoint == '\a')) return Describe("a control byte", t.start, t.codePoint);
        break;
      case Token::kCsi: {
        std::string foreign = ForeignCsi(t);
        if (!foreign.empty()) return foreign + " at byte " + std::to_string(t.start);
        break;
      }
      case Token::kEscape:
        if (t.intermediates.empty() && t.final == 'c') return Describe("a reset (ESC c)", t.start, 0);
        break;
      case Token::kString:
        // The index is in range: a string token is made only after ReadEscape has seen the byte
        // behind the ESC.
        return Describe("an OSC/DCS/APC/PM/SOS string introducer", t.start,
                        static_cast<unsigned char>(bytes[t.start + 1]));
      case Token::kMalformed:
        return Describe("a malformed sequence or byte", t.start, static_cast<unsigned char>(bytes[t.start]));
    }
  }
  return {};
}

}  // namespace morvane::harness
