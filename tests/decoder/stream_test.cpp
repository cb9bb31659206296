// SPDX-License-Identifier: MIT
// The decoder over streams: the Esc wait settling partial input, unknown
// and broken sequences swallowed whole, several keys in one read, and the
// same keys whatever way the reads split the bytes.
#include <gtest/gtest.h>

#include <span>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

struct StreamCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
  TermFamily family = TermFamily::Xterm;
};

// Decodes each case in one read, then one byte per read: same keys both ways.
void ExpectStreams(std::span<const StreamCase> cases) {
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    Decoded whole = DecodeAll(c.bytes, c.family);
    EXPECT_EQ(whole.keys, c.keys) << "got " << Names(whole.keys) << ", want " << Names(c.keys);
    DecoderState state{c.family};
    Decoded bytewise = DecodeBytewise(c.bytes, state);
    EXPECT_EQ(bytewise.keys, c.keys) << "byte by byte: got " << Names(bytewise.keys);
  }
}

TEST(EscWait, WaitsUntilSettled) {
  const std::string partials[] = {Esc(""),   Csi(""),     Ss3(""),         Esc(Esc("")),
                                  Csi("1;5"), Csi("["),    Ss3("5"),        "\xc3",
                                  "\xe2\x96", Esc("\xc3"), Esc(Csi("1;3")), Esc("]"),
                                  Esc("P"),   Esc("_"),    Esc("^"),        Esc("X")};
  for (const std::string& bytes : partials) {
    DecoderState state;
    EXPECT_EQ(DecodeKey(bytes, false, state).status, DecodeStatus::Incomplete) << Shown(bytes);
  }
}

TEST(EscWait, PartialInputSettles) {
  struct SettleCase {
    const char* name;
    std::string bytes;
    DecodeStatus status;
    std::string key;
  };
  const SettleCase cases[] = {
      {"lone ESC is Esc", Esc(""), DecodeStatus::Key, B(27)},
      {"ESC [ is Alt-[", Csi(""), DecodeStatus::Key, N(26)},
      {"ESC O is Alt-O", Ss3(""), DecodeStatus::Key, N(24)},
      {"ESC ESC is Alt-Esc", Esc(Esc("")), DecodeStatus::Key, N(1)},
      {"ESC ] is Alt-]", Esc("]"), DecodeStatus::Key, N(27)},
      {"ESC P is Alt-P", Esc("P"), DecodeStatus::Key, N(25)},
      {"ESC X is Alt-X", Esc("X"), DecodeStatus::Key, N(45)},
      {"ESC _ is no PC key", Esc("_"), DecodeStatus::Dropped, ""},
      {"partial CSI is swallowed", Csi("1;5"), DecodeStatus::Dropped, ""},
      {"partial Linux F-key is swallowed", Csi("["), DecodeStatus::Dropped, ""},
      {"partial Konsole F-key is swallowed", Ss3("5"), DecodeStatus::Dropped, ""},
      {"partial Alt sequence is swallowed", Esc(Csi("1;3")), DecodeStatus::Dropped, ""},
      {"partial UTF-8 is dropped", "\xe2\x96", DecodeStatus::Dropped, ""},
  };
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    DecoderState state;
    DecodeResult result = DecodeKey(c.bytes, true, state);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.consumed, c.bytes.size());
    EXPECT_EQ(result.key, c.key) << "got " << KeyName(result.key);
  }
}

// Sequences that are no key, or no key the PC has, go whole: nothing of
// them may come out as Esc followed by letters.
TEST(UnknownSequences, AreSwallowedWhole) {
  const std::string sequences[] = {
      Csi("?1;5R"),           // cursor position report (DECXCPR)
      Csi("?1;2c"),           // device attributes
      Csi(">0;100;0c"),       // secondary device attributes
      Csi("?1u"),             // kitty flags reply
      Csi("<0;10;5M"),        // SGR mouse report
      Csi("1;2$y"),           // mode report: '$' with two parameters is no rxvt key
      Csi("2 q"),             // intermediate byte
      Csi("99~"),             // no such key number
      Csi("16~"),             // the gap between F5 and F6
      Csi("I"),               // focus in
      Csi("1;5i"),            // unknown final
      Csi("E"),               // keypad 5
      Csi("G"),               // Linux keypad 5
      Ss3("E"),               // keypad 5
      Ss3("z"),               // unknown SS3 final
      Csi("M"),               // X10 mouse introducer
      Csi("57441u"),          // kitty Left Shift
      Csi("57376u"),          // kitty F13
      Csi("100;5:3u"),        // kitty key release
      Csi("2u"),              // a control code point
      Esc("!"),               // Alt-! has no PC code
      Esc(std::string(1, '\0')),  // Ctrl-Alt-Space
      Esc("\x1f"),            // Ctrl-Alt-_
      Esc("\xc3\xa9"),        // Alt-e-acute
      Esc(Csi("?1;2c")),      // ESC before a report
      "\xe2\x82\xac",         // the euro sign: not in code page 437
      "\xc2\x85",             // a C1 control, UTF-8 encoded
      "\xe2\x98\xba",         // the smiley glyph of code 1: never a control code
  };
  for (const std::string& bytes : sequences) {
    SCOPED_TRACE(Shown(bytes));
    DecoderState state;
    DecodeResult result = DecodeKey(bytes, false, state);
    EXPECT_EQ(result.status, DecodeStatus::Dropped) << "got " << KeyName(result.key);
    EXPECT_EQ(result.consumed, bytes.size());
    EXPECT_FALSE(state.inPaste);
  }
}

TEST(UnknownSequences, InvalidUtf8IsDroppedByteByByte) {
  const StreamCase cases[] = {
      {"stray continuation byte", "\x80" "a", {B('a')}},
      {"overlong NUL", "\xc0\x80" "a", {B('a')}},
      {"overlong slash", "\xe0\x80\xaf" "a", {B('a')}},
      {"surrogate", "\xed\xa0\x80" "a", {B('a')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80" "a", {B('a')}},
      {"lead byte cut by ASCII", "\xc3" "a", {B('a')}},
      {"8-bit meta byte", "\xe1" "b", {B('b')}},
  };
  ExpectStreams(cases);
}

TEST(Streams, SeveralKeysInOneRead) {
  const StreamCase cases[] = {
      {"two arrows", Csi("A") + Csi("B"), {N(72), N(80)}},
      {"broken CSI then Up", Csi("1;") + Csi("A"), {N(72)}},
      {"broken CSI then Ctrl-A", Csi("1;") + "\x01", {B(1)}},
      {"Alt-Esc then Up", Esc(Esc("")) + Csi("A"), {N(1), N(72)}},
      {"Alt-Esc then a letter", Esc(Esc("x")), {N(1), B('x')}},
      {"Alt-x then lone Esc", Esc("x") + Esc(""), {N(45), B(27)}},
      {"rxvt Shift-Del then a", Csi("3$") + "a", {N(83), B('a')}, TermFamily::Rxvt},
      {"Linux F1 then A", Csi("[A") + "A", {N(59), B('A')}, TermFamily::Linux},
      {"Konsole Ctrl-F3 then 5", Ss3("5R") + "5", {N(96), B('5')}},
      {"typed text", "ab 1", {B('a'), B('b'), B(' '), B('1')}},
      {"UTF-8 between letters", "a\xc3\xa9z", {B('a'), B(130), B('z')}},
      {"NUL between letters", std::string("a\0b", 3), {B('a'), N(3), B('b')}},
      {"report between keys", "a" + Csi("?3;7R") + "b", {B('a'), B('b')}},
  };
  ExpectStreams(cases);
}

TEST(Streams, RunawaySequenceIsCutShort) {
  std::string bytes = Csi(std::string(200, '1'));
  DecoderState state;
  DecodeResult result = DecodeKey(bytes, false, state);
  EXPECT_EQ(result.status, DecodeStatus::Dropped);
  EXPECT_GT(result.consumed, 2u);
}

TEST(TermFamilies, FromTerm) {
  struct TermCase {
    const char* term;
    TermFamily family;
  };
  const TermCase cases[] = {
      {"linux", TermFamily::Linux},          {"linux-16color", TermFamily::Linux},
      {"rxvt", TermFamily::Rxvt},            {"rxvt-unicode-256color", TermFamily::Rxvt},
      {"urxvt", TermFamily::Rxvt},           {"putty", TermFamily::Putty},
      {"putty-256color", TermFamily::Putty}, {"xterm-256color", TermFamily::Xterm},
      {"screen", TermFamily::Xterm},         {"tmux-256color", TermFamily::Xterm},
      {"xterm-kitty", TermFamily::Xterm},    {"", TermFamily::Xterm},
      {"st", TermFamily::St},                {"st-256color", TermFamily::St},
      {"st-meta-256color", TermFamily::St},  {"stterm-256color", TermFamily::St},
  };
  for (const TermCase& c : cases) {
    EXPECT_EQ(FamilyFromTerm(c.term), c.family) << "TERM=" << c.term;
  }
}

}  // namespace
}  // namespace morvane::detail::test
