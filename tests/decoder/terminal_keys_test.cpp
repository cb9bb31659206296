// SPDX-License-Identifier: MIT
// What each terminal sends for a key, decoded to the PC key string.
//
// Every case is checked three ways: the whole sequence is one key that uses
// every byte; each shorter prefix (a read that stopped early) waits for more;
// and a key typed right after it is left alone.
#include <gtest/gtest.h>

#include <span>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

// Tables of byte sequences, one per terminal or protocol, are run through DecodeKey and compared
// with the key strings a PC program would read. Each test fills an array of cases and hands it to
// ExpectKeys, which makes new decoder states, so the order of rows and tests does not matter. A
// row's terminal family goes into that state and settles sequences that mean different keys on
// different terminals. The decoder is never told here to settle partial input, so keys that can be
// told apart only by waiting, such as a lone Esc or Alt-[, cannot be rows in these tables.
struct KeyCase {
  const char* name;
  std::string bytes;
  // Either one byte, written B(n), or an extended key of NUL plus a code, written N(n). The two
  // must not be mixed up: B(77) is the letter M, N(77) is Right.
  std::string key;
  TermFamily family = TermFamily::Xterm;
};

void ExpectKeys(std::span<const KeyCase> cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    // The three checks use separate states, so nothing remembered from one decode can help or
    // spoil the next.
    DecoderState state{c.family};
    // Passing false means more bytes may still come. A complete sequence must be recognised by its
    // own last byte, without the Esc wait running out.
    DecodeResult whole = DecodeKey(c.bytes, false, state);
    // A failed ASSERT returns from ExpectKeys, so the remaining rows of that table are skipped,
    // while the calling test carries on after its call.
    ASSERT_EQ(whole.status, DecodeStatus::Key);
    // The key alone is not enough: a decoder that named the right key but left a tail unread would
    // turn that tail into typed characters.
    EXPECT_EQ(whole.consumed, c.bytes.size());
    EXPECT_EQ(whole.key, c.key) << "got " << KeyName(whole.key) << ", want " << KeyName(c.key);

    // Starts at 1 because an empty read says nothing, and stops one short of the full length. ESC
    // [ 1 ; 5 H has six bytes, so prefixes of 1 to 5 are tried; a one-byte row runs no pass. A new
    // row therefore must not begin with bytes that are already a complete key.
    for (std::size_t length = 1; length < c.bytes.size(); ++length) {
      DecoderState split{c.family};
      EXPECT_EQ(DecodeKey(std::string_view(c.bytes).substr(0, length), false, split).status,
                DecodeStatus::Incomplete)
          << "prefix of " << length << " bytes did not wait";
    }

    DecoderState followed{c.family};
    // The x goes in the same chunk, directly behind the sequence, so a decoder that reads one byte
    // too many loses it or changes the key.
    Decoded next = DecodeChunks({c.bytes + "x"}, followed);
    // The parentheses around the vector keep the preprocessor from splitting the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ(next.keys, (std::vector<std::string>{c.key, "x"})) << Names(next.keys);
  }
}

TEST(TerminalKeys, XtermCursorAndEditingKeys) {
  // Letter finals carry a filler 1 before the modifier, while tilde finals carry the key number
  // there: in 5;5~ the first 5 is PgUp and the second is Ctrl. A single parameter is a modifier
  // before a letter (5D is Ctrl-Left) but a key number before a tilde (5~ is PgUp). The Alt codes
  // here for cursor and editing keys are the plain code plus 80, as in Home 71 and Alt-Home 151;
  // the Ctrl codes follow no such offset.
  const KeyCase cases[] = {
      {"Up", Csi("A"), N(72)},
      {"Down", Csi("B"), N(80)},
      {"Right", Csi("C"), N(77)},
      {"Left", Csi("D"), N(75)},
      {"Home", Csi("H"), N(71)},
      {"End", Csi("F"), N(79)},
      {"application mode Up", Ss3("A"), N(72)},
      {"application mode Down", Ss3("B"), N(80)},
      {"application mode Right", Ss3("C"), N(77)},
      {"application mode Left", Ss3("D"), N(75)},
      {"application mode Home", Ss3("H"), N(71)},
      {"application mode End", Ss3("F"), N(79)},
      {"Ins", Csi("2~"), N(82)},
      {"Del", Csi("3~"), N(83)},
      {"PgUp", Csi("5~"), N(73)},
      {"PgDn", Csi("6~"), N(81)},
      {"Ctrl-Home", Csi("1;5H"), N(119)},
      {"Ctrl-End", Csi("1;5F"), N(117)},
      {"Ctrl-Right", Csi("1;5C"), N(116)},
      {"Ctrl-Left", Csi("1;5D"), N(115)},
      {"Ctrl-Up", Csi("1;5A"), N(141)},
      {"Ctrl-Down", Csi("1;5B"), N(145)},
      {"Ctrl-PgUp", Csi("5;5~"), N(132)},
      {"Ctrl-PgDn", Csi("6;5~"), N(118)},
      {"Ctrl-Ins", Csi("2;5~"), N(146)},
      {"Ctrl-Del", Csi("3;5~"), N(147)},
      {"Alt-Home", Csi("1;3H"), N(151)},
      {"Alt-Up", Csi("1;3A"), N(152)},
      {"Alt-PgUp", Csi("5;3~"), N(153)},
      {"Alt-Left", Csi("1;3D"), N(155)},
      {"Alt-Right", Csi("1;3C"), N(157)},
      {"Alt-End", Csi("1;3F"), N(159)},
      {"Alt-Down", Csi("1;3B"), N(160)},
      {"Alt-PgDn", Csi("6;3~"), N(161)},
      {"Alt-Ins", Csi("2;3~"), N(162)},
      {"Alt-Del", Csi("3;3~"), N(163)},
      {"VT220-style Ctrl-Home", Csi("1;5~"), N(119)},
      {"VT220-style Ctrl-End", Csi("4;5~"), N(117)},
      {"old form Ctrl-Left without 1;", Csi("5D"), N(115)},
      {"Shift-Tab", Csi("Z"), N(15)},
      {"Ctrl-Shift-Tab", Csi("1;6Z"), N(148)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, XtermFunctionKeys) {
  // The tilde numbers are not consecutive: F5 is 15 but F6 is 17, and F10 is 21 but F11 is 23. The
  // PC codes for F1 to F10 are 58, 83, 93 or 103 plus the key's number for plain, Shift, Ctrl and
  // Alt, so Ctrl-F3 is 93 + 3 = 96. F11 and F12 lie outside those runs, at 133 to 140. A cursor
  // position report for row 1, column 5 has the same bytes as Ctrl-F3 unless it carries a '?', so
  // the bare form reads as the key.
  const KeyCase cases[] = {
      {"F1", Ss3("P"), N(59)},
      {"F2", Ss3("Q"), N(60)},
      {"F3", Ss3("R"), N(61)},
      {"F4", Ss3("S"), N(62)},
      {"F5", Csi("15~"), N(63)},
      {"F6", Csi("17~"), N(64)},
      {"F7", Csi("18~"), N(65)},
      {"F8", Csi("19~"), N(66)},
      {"F9", Csi("20~"), N(67)},
      {"F10", Csi("21~"), N(68)},
      {"F11", Csi("23~"), N(133)},
      {"F12", Csi("24~"), N(134)},
      {"Shift-F1", Csi("1;2P"), N(84)},
      {"Shift-F10", Csi("21;2~"), N(93)},
      {"Shift-F12", Csi("24;2~"), N(136)},
      {"Ctrl-F1", Csi("1;5P"), N(94)},
      {"Ctrl-F3 (not a position report)", Csi("1;5R"), N(96)},
      {"Ctrl-F4", Csi("1;5S"), N(97)},
      {"Ctrl-F5", Csi("15;5~"), N(98)},
      {"Ctrl-F10", Csi("21;5~"), N(103)},
      {"Ctrl-F11", Csi("23;5~"), N(137)},
      {"Alt-F1", Csi("1;3P"), N(104)},
      {"Alt-F10", Csi("21;3~"), N(113)},
      {"Alt-F12", Csi("24;3~"), N(140)},
      {"old xterm F1", Csi("11~"), N(59)},
      {"old xterm F4", Csi("14~"), N(62)},
  };
  ExpectKeys(cases);
}

// bits = m - 1; Alt beats Ctrl beats Shift; Meta (8) and above are ignored;
// with no PC code for the held modifier the plain key comes out.
TEST(TerminalKeys, ModifierFold) {
  // Worked through: in 1;13R, 13 - 1 = 12 = 8 + 4; dropping the 8 leaves Ctrl, so F3 gives 96. In
  // 21;8~, 7 is Shift, Alt and Ctrl together; Alt wins and F10 gives 113.
  const KeyCase cases[] = {
      {"Shift-Up has no PC code", Csi("1;2A"), N(72)},
      {"Shift-Home has no PC code", Csi("1;2H"), N(71)},
      {"Shift-Del has no PC code", Csi("3;2~"), N(83)},
      {"Ctrl-Shift-Right is Ctrl-Right", Csi("1;6C"), N(116)},
      {"Ctrl-Shift-F3 is Ctrl-F3", Csi("1;6R"), N(96)},
      {"Alt-Shift-Up is Alt-Up", Csi("1;4A"), N(152)},
      {"Ctrl-Alt-Del is Alt-Del", Csi("3;7~"), N(163)},
      {"Ctrl-Alt-F3 is Alt-F3", Csi("1;7R"), N(106)},
      {"Ctrl-Alt-Shift-F10 is Alt-F10", Csi("21;8~"), N(113)},
      {"Meta-Up is Up", Csi("1;9A"), N(72)},
      {"Meta-Ctrl-F3 is Ctrl-F3", Csi("1;13R"), N(96)},
      {"modifier 1 is none", Csi("1;1H"), N(71)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, ApplicationKeypad) {
  // Apart from '=', sent as X, each unmodified final is the key's own character plus 64: p is 112,
  // and 112 - 64 = 48 is '0'; M is 77, giving 13, Enter. With a modifier the same finals move to
  // the CSI form, where q (the digit 1) with Alt gives 120, the code of Alt-1.
  const KeyCase cases[] = {
      {"keypad Enter", Ss3("M"), B(13)},
      {"keypad 0", Ss3("p"), B('0')},
      {"keypad 9", Ss3("y"), B('9')},
      {"keypad *", Ss3("j"), B('*')},
      {"keypad -", Ss3("m"), B('-')},
      {"keypad /", Ss3("o"), B('/')},
      {"keypad =", Ss3("X"), B('=')},
      {"Ctrl keypad Enter", Csi("1;5M"), B(10)},
      {"Alt keypad 1", Csi("1;3q"), N(120)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, Konsole) {
  // Here the modifier digit sits between ESC O and the final, so ESC O 5 has to wait and must not
  // be taken as an unknown SS3 key. 5R is Ctrl with F3, 93 + 3 = 96; 3Q is Alt with F2, 103 + 2 =
  // 105.
  const KeyCase cases[] = {
      {"Ctrl-F3", Ss3("5R"), N(96)},
      {"Shift-F1", Ss3("2P"), N(84)},
      {"Alt-F2", Ss3("3Q"), N(105)},
      {"Ctrl-F4", Ss3("5S"), N(97)},
      {"Ctrl-Tab", Csi("27;5;9~"), N(148)},
      {"Ctrl-Home", Csi("1;5H"), N(119)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, Rxvt) {
  constexpr TermFamily kRxvt = TermFamily::Rxvt;
  // The modifier is in the last byte: ~ for none, ^ for Ctrl, $ for Shift, @ for both. By the
  // general CSI grammar '$' is an intermediate byte with a final still to come, yet here it must
  // end the sequence, or the x appended by ExpectKeys would be swallowed. Shifted function keys
  // also have numbers of their own: 25 already means Shift-F3, so 25^ adds Ctrl, which wins and
  // gives 96. Lower-case arrow letters mean Ctrl after SS3 and Shift after CSI.
  const KeyCase cases[] = {
      {"Home", Csi("7~"), N(71), kRxvt},
      {"End", Csi("8~"), N(79), kRxvt},
      {"F1", Csi("11~"), N(59), kRxvt},
      {"F3", Csi("13~"), N(61), kRxvt},
      {"Ctrl-Home", Csi("7^"), N(119), kRxvt},
      {"Ctrl-End", Csi("8^"), N(117), kRxvt},
      {"Ctrl-PgUp", Csi("5^"), N(132), kRxvt},
      {"Ctrl-PgDn", Csi("6^"), N(118), kRxvt},
      {"Ctrl-Ins", Csi("2^"), N(146), kRxvt},
      {"Ctrl-Del", Csi("3^"), N(147), kRxvt},
      {"Ctrl-F3", Csi("13^"), N(96), kRxvt},
      {"Ctrl-F4", Csi("14^"), N(97), kRxvt},
      {"Ctrl-F5", Csi("15^"), N(98), kRxvt},
      {"Ctrl-F10", Csi("21^"), N(103), kRxvt},
      {"Ctrl-F11", Csi("23^"), N(137), kRxvt},
      {"Shift-Home ($ suffix) is Home", Csi("7$"), N(71), kRxvt},
      {"Shift-Del is Del", Csi("3$"), N(83), kRxvt},
      {"Shift-F11", Csi("23$"), N(135), kRxvt},
      {"Shift-F12", Csi("24$"), N(136), kRxvt},
      {"Ctrl-Shift-Ins (@ suffix) is Ctrl-Ins", Csi("2@"), N(146), kRxvt},
      {"Shift-F3", Csi("25~"), N(86), kRxvt},
      {"Shift-F4", Csi("26~"), N(87), kRxvt},
      {"Shift-F5", Csi("28~"), N(88), kRxvt},
      {"Shift-F10", Csi("34~"), N(93), kRxvt},
      {"Ctrl-Shift-F3 is Ctrl-F3", Csi("25^"), N(96), kRxvt},
      {"Ctrl-Up", Ss3("a"), N(141), kRxvt},
      {"Ctrl-Down", Ss3("b"), N(145), kRxvt},
      {"Ctrl-Right", Ss3("c"), N(116), kRxvt},
      {"Ctrl-Left", Ss3("d"), N(115), kRxvt},
      {"Shift-Left is Left", Csi("d"), N(75), kRxvt},
      {"Shift-Up is Up", Csi("a"), N(72), kRxvt},
      {"Alt-Up", Esc(Csi("A")), N(152), kRxvt},
      {"Alt-F1", Esc(Csi("11~")), N(104), kRxvt},
      {"Alt-Ctrl-Home", Esc(Csi("7^")), N(151), kRxvt},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, LinuxConsole) {
  constexpr TermFamily kLinux = TermFamily::Linux;
  // In ESC [ [ A the second '[' would be a valid CSI final, so the decoder must hold on for one
  // more letter; otherwise F1 would leave a typed A behind. The shifted function keys start at 25
  // for Shift-F1, two keys lower than on rxvt and PuTTY, where 25 is Shift-F3. ESC TAB is
  // Shift-Tab for this family.
  const KeyCase cases[] = {
      {"F1", Csi("[A"), N(59), kLinux},
      {"F2", Csi("[B"), N(60), kLinux},
      {"F3", Csi("[C"), N(61), kLinux},
      {"F4", Csi("[D"), N(62), kLinux},
      {"F5", Csi("[E"), N(63), kLinux},
      {"F6", Csi("17~"), N(64), kLinux},
      {"Home", Csi("1~"), N(71), kLinux},
      {"End", Csi("4~"), N(79), kLinux},
      {"Shift-F1", Csi("25~"), N(84), kLinux},
      {"Shift-F2", Csi("26~"), N(85), kLinux},
      {"Shift-F3", Csi("28~"), N(86), kLinux},
      {"Shift-F4", Csi("29~"), N(87), kLinux},
      {"Shift-F5", Csi("31~"), N(88), kLinux},
      {"Shift-F8", Csi("34~"), N(91), kLinux},
      {"Shift-Tab", Esc("\t"), N(15), kLinux},
      {"Alt-x", Esc("x"), N(45), kLinux},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, Putty) {
  constexpr TermFamily kPutty = TermFamily::Putty;
  // The arrows are the reverse of xterm's application mode: the SS3 form means Ctrl and the CSI
  // form is the plain key. F11 and Shift-F1 send the same bytes, 23~, so one reading had to be
  // chosen, and it is F11, code 133.
  const KeyCase cases[] = {
      {"Ctrl-Right", Ss3("C"), N(116), kPutty},
      {"Ctrl-Left", Ss3("D"), N(115), kPutty},
      {"Ctrl-Up", Ss3("A"), N(141), kPutty},
      {"Right", Csi("C"), N(77), kPutty},
      {"Home", Csi("1~"), N(71), kPutty},
      {"End", Csi("4~"), N(79), kPutty},
      {"End in rxvt Home/End mode", Ss3("w"), N(79), kPutty},
      {"F1", Csi("11~"), N(59), kPutty},
      {"F11 (also Shift-F1)", Csi("23~"), N(133), kPutty},
      {"Shift-F3", Csi("25~"), N(86), kPutty},
      {"Shift-F10", Csi("34~"), N(93), kPutty},
      {"Alt-F1", Esc(Csi("11~")), N(104), kPutty},
      {"Alt-Left", Esc(Csi("D")), N(155), kPutty},
      {"Alt-Tab", Esc("\t"), N(165), kPutty},
  };
  ExpectKeys(cases);
}

// The sequences whose meaning depends on TERM, read as xterm: the cursor
// keys keep their SS3 meaning, ESC TAB is Alt-Tab, and CSI 25~ reads as
// PuTTY's (which runs with TERM=xterm by default).
TEST(TerminalKeys, XtermFamilyReadingOfSharedSequences) {
  // Each row has a counterpart with another result: SS3 C is Ctrl-Right (116) and SS3 w is End for
  // PuTTY, while ESC TAB is Shift-Tab and 25~ is Shift-F1 for Linux. Changing how one family reads
  // these must leave the other reading intact.
  const KeyCase cases[] = {
      {"SS3 C is Right", Ss3("C"), N(77)},
      {"SS3 w is keypad 7", Ss3("w"), B('7')},
      {"ESC TAB is Alt-Tab", Esc("\t"), N(165)},
      {"CSI 25~ is Shift-F3", Csi("25~"), N(86)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, TmuxAndScreen) {
  // These rows keep the default Xterm family, which is also what FamilyFromTerm returns for screen
  // and tmux-256color. The two Ctrl-a forms hold the same numbers in opposite order: modifier then
  // code before '~', code then modifier before 'u'. Both give 97 - 96 = 1.
  const KeyCase cases[] = {
      {"tmux Home", Csi("1~"), N(71)},
      {"tmux End", Csi("4~"), N(79)},
      {"tmux Ctrl-Home", Csi("1;5H"), N(119)},
      {"tmux Ctrl-F3", Csi("1;5R"), N(96)},
      {"tmux Ctrl-F5", Csi("15;5~"), N(98)},
      {"tmux M-Enter", Esc("\r"), N(28)},
      {"tmux KPEnter", B('\n'), B(10)},
      {"tmux extended key Ctrl-a", Csi("27;5;97~"), B(1)},
      {"tmux csi-u Ctrl-a", Csi("97;5u"), B(1)},
      {"screen Home", Csi("1~"), N(71)},
      {"screen passes through Ctrl-End", Csi("1;5F"), N(117)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, KittyProtocol) {
  // The first field is a code point, optionally followed by a colon and the shifted one: 97:65;2u
  // yields 65, 'A', and without the 65 the decoder has to shift the letter itself. The second
  // field may carry an event type after a colon; press (1) and repeat (2) both make a key. Keypad
  // digits run from 57399, so 57408 is '9'. Keypad cursor keys have separate codes and take
  // modifiers like the ordinary ones: 57423;5u is Ctrl-Home, 119. CSI P is F1 here but Del for the
  // St family.
  const KeyCase cases[] = {
      {"F1", Csi("P"), N(59)},
      {"F2", Csi("Q"), N(60)},
      {"F3", Csi("13~"), N(61)},
      {"F4", Csi("S"), N(62)},
      {"Ctrl-F3", Csi("13;5~"), N(96)},
      {"Shift-F3", Csi("13;2~"), N(86)},
      {"Esc", Csi("27u"), B(27)},
      {"Alt-Esc", Csi("27;3u"), N(1)},
      {"Enter", Csi("13u"), B(13)},
      {"Ctrl-Enter", Csi("13;5u"), B(10)},
      {"Alt-Enter", Csi("13;3u"), N(28)},
      {"Backspace", Csi("127u"), B(8)},
      {"Ctrl-Backspace", Csi("127;5u"), B(8)},
      {"Alt-Backspace", Csi("127;3u"), N(14)},
      {"Tab", Csi("9u"), B(9)},
      {"Shift-Tab", Csi("9;2u"), N(15)},
      {"Ctrl-Tab", Csi("9;5u"), N(148)},
      {"Alt-Tab", Csi("9;3u"), N(165)},
      {"Ctrl-d", Csi("100;5u"), B(4)},
      {"Ctrl-s", Csi("115;5u"), B(19)},
      {"Ctrl-e", Csi("101;5u"), B(5)},
      {"Ctrl-x", Csi("120;5u"), B(24)},
      {"Ctrl-Shift-d", Csi("100;6u"), B(4)},
      {"Ctrl-Space", Csi("32;5u"), N(3)},
      {"Ctrl-2", Csi("50;5u"), N(3)},
      {"Alt-r", Csi("114;3u"), N(19)},
      {"Alt-x", Csi("120;3u"), N(45)},
      {"Ctrl-Alt-a", Csi("97;7u"), N(30)},
      {"Alt-1", Csi("49;3u"), N(120)},
      {"Alt-=", Csi("61;3u"), N(131)},
      {"Shift-a with shifted key", Csi("97:65;2u"), B('A')},
      {"Shift-a without shifted key", Csi("97;2u"), B('A')},
      {"e acute", Csi("233u"), B(130)},
      {"key press event", Csi("100;5:1u"), B(4)},
      {"key repeat event", Csi("100;5:2u"), B(4)},
      {"keypad 0", Csi("57399u"), B('0')},
      {"keypad 9", Csi("57408u"), B('9')},
      {"keypad .", Csi("57409u"), B('.')},
      {"keypad /", Csi("57410u"), B('/')},
      {"keypad +", Csi("57413u"), B('+')},
      {"keypad Enter", Csi("57414u"), B(13)},
      {"keypad Left", Csi("57417u"), N(75)},
      {"keypad Right", Csi("57418u"), N(77)},
      {"keypad Up", Csi("57419u"), N(72)},
      {"keypad Down", Csi("57420u"), N(80)},
      {"keypad PgUp", Csi("57421u"), N(73)},
      {"keypad PgDn", Csi("57422u"), N(81)},
      {"keypad Home", Csi("57423u"), N(71)},
      {"keypad End", Csi("57424u"), N(79)},
      {"keypad Ins", Csi("57425u"), N(82)},
      {"keypad Del", Csi("57426u"), N(83)},
      {"Ctrl keypad Home", Csi("57423;5u"), N(119)},
  };
  ExpectKeys(cases);
}

// The keys the editor acts on, at the protocol's "disambiguate" level: Ctrl
// letters as CSI code;5u (Ctrl-C, Ctrl-\ and Ctrl-Z still come out as the
// bytes the console raises signals for), lock bits ignored.
TEST(TerminalKeys, KittyDisambiguateLevel) {
  // With Num Lock, 133 - 1 = 132 = 128 + 4; dropping the 128 leaves Ctrl, and 99 - 96 = 3. With
  // Caps Lock, 65 - 1 = 64 leaves no modifier, so Esc stays 27. For the punctuation keys Ctrl
  // takes off 64: '[' is 91 and gives 27, the backslash is 92 and gives 28.
  const KeyCase cases[] = {
      {"Ctrl-c", Csi("99;5u"), B(3)},
      {"Ctrl-\\", Csi("92;5u"), B(28)},
      {"Ctrl-z", Csi("122;5u"), B(26)},
      {"Ctrl-c with Num Lock", Csi("99;133u"), B(3)},
      {"Esc with Caps Lock", Csi("27;65u"), B(27)},
      {"Alt-a", Csi("97;3u"), N(30)},
      {"Ctrl-[ (Esc on the PC)", Csi("91;5u"), B(27)},
      {"Up", Csi("A"), N(72)},
      {"Ctrl-Home", Csi("1;5H"), N(119)},
      {"Ctrl-End", Csi("1;5F"), N(117)},
      {"Ctrl-F4", Csi("1;5S"), N(97)},
      {"Ctrl-F5", Csi("15;5~"), N(98)},
      {"Ctrl-F10", Csi("21;5~"), N(103)},
      {"Ins", Csi("2~"), N(82)},
      {"Del", Csi("3~"), N(83)},
      {"PgDn", Csi("6~"), N(81)},
      {"F5", Csi("15~"), N(63)},
      {"Shift-Tab", Csi("Z"), N(15)},
  };
  ExpectKeys(cases);
}

// st without keypad mode (the console never sets it) sends the ANSI
// editing functions for Ins, Del and Ctrl-End; with it, the xterm forms.
TEST(TerminalKeys, St) {
  constexpr TermFamily kSt = TermFamily::St;
  // The final letter does not decide the key by itself; the parameters count too. A bare J is
  // Ctrl-End but 2J is Home, a bare K is End but 2K is Del, and a bare P is Del while 1;5P is
  // Ctrl-F1. A bare M must end at once: read as a mouse report it would take the following bytes
  // with it.
  const KeyCase cases[] = {
      {"Ins", Csi("4h"), N(82), kSt},
      {"Shift-Ins is Ins", Csi("4l"), N(82), kSt},
      {"Ctrl-Ins", Csi("L"), N(146), kSt},
      {"Del", Csi("P"), N(83), kSt},
      {"Ctrl-Del (not an X10 mouse report)", Csi("M"), N(147), kSt},
      {"Shift-Del is Del", Csi("2K"), N(83), kSt},
      {"Ctrl-End", Csi("J"), N(117), kSt},
      {"Shift-End is End", Csi("K"), N(79), kSt},
      {"Shift-Home is Home", Csi("2J"), N(71), kSt},
      {"Home (Ctrl-Home sends the same)", Csi("H"), N(71), kSt},
      {"End", Csi("4~"), N(79), kSt},
      {"Ctrl-F1 keeps the xterm form", Csi("1;5P"), N(94), kSt},
      {"Ctrl-F3", Csi("1;5R"), N(96), kSt},
      {"keypad mode Ins", Csi("2~"), N(82), kSt},
      {"keypad mode Ctrl-Del", Csi("3;5~"), N(147), kSt},
      {"keypad mode Ctrl-End", Csi("1;5F"), N(117), kSt},
  };
  ExpectKeys(cases);
  // Elsewhere these are the editing functions' own sequences, not keys.
  for (const std::string& bytes : {Csi("4h"), Csi("J"), Csi("2K"), Csi("L")}) {
    DecoderState state;
    // Dropped, not Incomplete, is wanted although nothing is settled: the decoder must see that
    // the sequence has ended and discard it, without waiting for more or making a key of it.
    EXPECT_EQ(DecodeKey(bytes, false, state).status, DecodeStatus::Dropped) << Shown(bytes);
  }
}

TEST(TerminalKeys, XtermModifyOtherKeys) {
  // The leading 27 is a fixed marker, followed by the modifier and then the code. The last row has
  // 27 in both roles: the first is the marker, the second is the Esc key itself, and 3 is Alt.
  // Ctrl-d works out as 100 - 96 = 4.
  const KeyCase cases[] = {
      {"Ctrl-d", Csi("27;5;100~"), B(4)},
      {"Alt-r", Csi("27;3;114~"), N(19)},
      {"Ctrl-Enter", Csi("27;5;13~"), B(10)},
      {"Shift-Tab", Csi("27;2;9~"), N(15)},
      {"Alt-Esc", Csi("27;3;27~"), N(1)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, AltPrefix) {
  // Alt codes follow keyboard position, not the alphabet: the rows starting at q, a and z begin at
  // 16, 30 and 44, so p, tenth in its row, is 16 + 9 = 25. Case makes no difference, and the
  // digits run from 120 for 1 to 129 for 0. Before a whole sequence the ESC adds Alt to the
  // decoded key and outranks its modifier: ESC before Ctrl-F3 gives 106, not 96. Alt-[, Alt-] and
  // Alt-O are left out because their bytes also begin longer sequences and would wait.
  const KeyCase cases[] = {
      {"Alt-q", Esc("q"), N(16)},
      {"Alt-p", Esc("p"), N(25)},
      {"Alt-a", Esc("a"), N(30)},
      {"Alt-l", Esc("l"), N(38)},
      {"Alt-z", Esc("z"), N(44)},
      {"Alt-m", Esc("m"), N(50)},
      {"Alt-R upper case", Esc("R"), N(19)},
      {"Alt-d", Esc("d"), N(32)},
      {"Alt-1", Esc("1"), N(120)},
      {"Alt-0", Esc("0"), N(129)},
      {"Alt--", Esc("-"), N(130)},
      {"Alt-=", Esc("="), N(131)},
      {"Alt-;", Esc(";"), N(39)},
      {"Alt-'", Esc("'"), N(40)},
      {"Alt-`", Esc("`"), N(41)},
      {"Alt-\\", Esc("\\"), N(43)},
      {"Alt-,", Esc(","), N(51)},
      {"Alt-.", Esc("."), N(52)},
      {"Alt-/", Esc("/"), N(53)},
      {"Alt-Enter", Esc("\r"), N(28)},
      {"Alt-Backspace as DEL", Esc("\x7f"), N(14)},
      {"Alt-Backspace as BS", Esc("\b"), N(14)},
      {"Alt-Tab", Esc("\t"), N(165)},
      {"Ctrl-Alt-d is Alt-d", Esc("\x04"), N(32)},
      {"Alt-Up", Esc(Csi("A")), N(152)},
      {"Alt-Up in application mode", Esc(Ss3("A")), N(152)},
      {"Alt-PgUp", Esc(Csi("5~")), N(153)},
      {"Alt-F1", Esc(Ss3("P")), N(104)},
      {"Alt with Ctrl-F3 is Alt-F3", Esc(Csi("1;5R")), N(106)},
      {"Alt-Shift-Tab is Alt-Tab", Esc(Csi("Z")), N(165)},
      {"Alt keypad Enter", Esc(Ss3("M")), N(28)},
  };
  ExpectKeys(cases);
}

TEST(TerminalKeys, OrdinaryBytes) {
  // NUL comes out as NUL plus 3 because a leading NUL marks an extended key. Its row builds the
  // string by count, since a "\0" literal would convert to an empty string. DEL and BS both become
  // 8. UTF-8 text turns into one code page 437 byte, so e acute is 130, and its multi-byte rows
  // also run the prefix check: E2 and E2 96 must wait for the 91 of the light shade.
  const KeyCase cases[] = {
      {"letter a", "a", B('a')},
      {"letter M is not Right", "M", B('M')},
      {"tilde", "~", B('~')},
      {"Enter", "\r", B(13)},
      {"LF stays LF", "\n", B(10)},
      {"Tab", "\t", B(9)},
      {"Backspace as DEL", "\x7f", B(8)},
      {"Backspace as BS", "\b", B(8)},
      {"NUL (Ctrl-Space)", std::string(1, '\0'), N(3)},
      {"Ctrl-A", "\x01", B(1)},
      {"Ctrl-D", "\x04", B(4)},
      {"Ctrl-E", "\x05", B(5)},
      {"Ctrl-S", "\x13", B(19)},
      {"Ctrl-X", "\x18", B(24)},
      {"Ctrl-_", "\x1f", B(31)},
      {"e acute", "\xc3\xa9", B(130)},
      {"light shade", "\xe2\x96\x91", B(176)},
      {"no-break space", "\xc2\xa0", B(255)},
      {"sharp s", "\xc3\x9f", B(225)},
  };
  ExpectKeys(cases);
}

}  // namespace
}  // namespace morvane::detail::test
