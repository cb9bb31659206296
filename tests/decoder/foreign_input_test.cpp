// SPDX-License-Identifier: MIT
// Input the terminal makes up itself (mouse reports, answers to queries,
// OSC/DCS/APC/PM/SOS strings, runaway CSIs) is swallowed whole, however the
// reads cut it: none of it is typed into a field.
#include <gtest/gtest.h>

#include <span>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

struct ForeignCase {
  const char* name;
  std::string bytes;
  // Cuts before this many bytes are not checked.
  std::size_t firstWaitingCut = 1;
};

const std::vector<std::string> kJustX = {"x"};

// Each case, followed by a typed "x", gives only the "x": in one read, one
// byte per read (from the first cut checked), and cut in two at every point; after the first part alone
// no key has come and the decoder is waiting for the rest.
void ExpectSwallowed(std::span<const ForeignCase> cases) {
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    DecoderState whole;
    EXPECT_EQ(DecodeChunks({c.bytes + "x"}, whole).keys, kJustX);
    std::vector<std::string> reads = {c.bytes.substr(0, c.firstWaitingCut)};
    for (char byte : c.bytes.substr(c.firstWaitingCut) + "x") reads.emplace_back(1, byte);
    DecoderState bytewise;
    EXPECT_EQ(DecodeChunks(reads, bytewise).keys, kJustX) << "byte by byte";
    for (std::size_t cut = c.firstWaitingCut; cut < c.bytes.size(); ++cut) {
      DecoderState state;
      std::string pending = c.bytes.substr(0, cut);
      EXPECT_EQ(DecodeWhole(pending, state), std::vector<std::string>{}) << "cut after " << cut;
      EXPECT_NE(PendingWait(pending, state), InputWait::None) << "cut after " << cut;
      pending += c.bytes.substr(cut) + "x";
      EXPECT_EQ(DecodeWhole(pending, state), kJustX) << "cut after " << cut;
      EXPECT_EQ(PendingWait(pending, state), InputWait::None) << "cut after " << cut;
    }
  }
}

TEST(ForeignInput, MouseReportsAndAnswersAreSwallowed) {
  const ForeignCase cases[] = {
      {"X10 mouse press", Csi("M") + " !!"},
      {"X10 mouse report beyond column 95", Csi("M") + "#\xe0\xa1"},
      {"SGR left press (reporting off)", Csi("<0;10;5M")},
      {"SGR release", Csi("<0;10;5m")},
      {"SGR wheel", Csi("<64;10;5M")},
      {"rxvt mouse report", Csi("32;10;5M")},
      {"kitty keyboard query answer", Csi("?1u")},
      {"primary device attributes", Csi("?62;22c")},
      {"CSI longer than 64 bytes", Csi(std::string(100, '1') + "m")},
      {"CSI longer than 64 bytes, with separators", Csi(std::string(90, ';') + "2 q")},
  };
  ExpectSwallowed(cases);
}

TEST(ForeignInput, TerminalStringsAreSwallowedToTheirEnd) {
  const ForeignCase cases[] = {
      {"OSC title ended by BEL", Esc("]0;hello\a")},
      {"OSC colour answer ended by ST", Esc("]11;rgb:0000/0000/aaaa\x1b\\")},
      {"OSC with a UTF-8 title", Esc("]2;caf\xc3\xa9 \xe2\x95\x90\x1b\\")},
      {"OSC title report", Esc("]lmy title\x1b\\")},
      {"OSC cancelled by CAN", Esc("]0;abc\x18")},
      {"DCS setting answer", Esc("P1$r0 q\x1b\\")},
      {"DCS version answer", Esc("P>|xterm(390)\x1b\\")},
      {"APC kitty graphics answer", Esc("_Gi=1;OK\x1b\\")},
      {"PM", Esc("^1;private\x1b\\")},
      {"PM of letters", Esc("^pm\x1b\\")},
      {"SOS", Esc("X1 start of string\x1b\\")},
      {"SOS of letters", Esc("Xsos\x1b\\")},
      {"SOS of UTF-8 text", Esc("X\xc3\xa9t\xc3\xa9\a")},
  };
  ExpectSwallowed(cases);
}

// An ESC inside a string ends it and starts what it starts; the string
// introducers alone (once the wait has run out), or before a byte no
// terminal begins a string with, stay Alt keys.
TEST(ForeignInput, WhereStringsEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"OSC cut short by a key", Esc("]0;abc") + Csi("A") + "x", {N(72), B('x')}},
      {"OSC ended by ST, then Up", Esc("]0;abc\x1b\\") + Csi("A"), {N(72)}},
      {"Alt-] then x", Esc("]x"), {N(27), B('x')}},
      {"Alt-P then x", Esc("Px"), {N(25), B('x')}},
      {"Alt-_ then x", Esc("_x"), {B('x')}},
      {"Alt-X then Enter", Esc("X\r"), {N(45), B(13)}},
      {"Alt-^ then Backspace", Esc("^\x7f"), {B(8)}},
      {"Alt-X then Up", Esc("X") + Csi("A"), {N(45), N(72)}},
      {"Alt-X alone", Esc("X"), {N(45)}},
      {"Alt-] alone", Esc("]"), {N(27)}},
      {"Alt-P alone", Esc("P"), {N(25)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    EXPECT_EQ(DecodeAll(c.bytes).keys, c.keys) << Names(DecodeAll(c.bytes).keys);
  }
}

TEST(ForeignInput, StringWithoutEndStopsAtItsBoundOrWhenTheWaitRunsOut) {
  DecoderState state;
  std::string pending = Esc("]52;c;") + std::string(70'000, 'a');
  std::vector<std::string> keys = DecodeWhole(pending, state);
  EXPECT_GT(keys.size(), 0u) << "past its bound the stream is read as keys again";
  EXPECT_LT(keys.size(), 10'000u);

  DecoderState stalled;
  pending = Esc("]0;no end\x1b");
  EXPECT_EQ(DecodeWhole(pending, stalled), std::vector<std::string>{});
  EXPECT_EQ(PendingWait(pending, stalled), InputWait::Sequence);
  EXPECT_EQ(DecodeKey(pending, true, stalled).status, DecodeStatus::Dropped);
  pending = "x";
  EXPECT_EQ(DecodeWhole(pending, stalled), kJustX) << "settling ended the string";
}

// The answer to the kitty keyboard query says whether the terminal now
// sends Esc as CSI 27 u; then a lone ESC byte is a split sequence.
TEST(KittyAnswer, SetsTheFlagAndTheLoneEscWait) {
  DecoderState state;
  // Alacritty 0.11 answers only the device attributes query.
  EXPECT_EQ(DecodeChunks({Csi("?6c")}, state).keys, std::vector<std::string>{});
  EXPECT_FALSE(state.kittyKeys);
  EXPECT_EQ(PendingWait(Esc(""), state), InputWait::EscKey);
  EXPECT_EQ(DecodeChunks({Csi("?1u")}, state).keys, std::vector<std::string>{});
  EXPECT_TRUE(state.kittyKeys);
  EXPECT_EQ(PendingWait(Esc(""), state), InputWait::Sequence);
  Decoded split = DecodeChunks({Esc(""), "[27u"}, state);
  EXPECT_EQ(split.keys, std::vector<std::string>{B(27)}) << Names(split.keys);

  DecodeChunks({Csi("?0u")}, state);
  EXPECT_FALSE(state.kittyKeys) << "flags 0: the protocol is off";
  DecodeChunks({Csi("?62;22c")}, state);
  EXPECT_FALSE(state.kittyKeys);
}

// Bytes recorded from real terminals under X with real key presses: kitty
// 0.26.5 after `CSI > 1 u`, `CSI ? u` and `CSI c` (Esc, Ctrl-C, Ctrl-\,
// Ctrl-Z, Ctrl-Home, Ctrl-End, Ctrl-F3, Ctrl-F4, Ctrl-F5, Ctrl-F10, Alt-R,
// Enter, Tab, Backspace, Ins, Del), and st 0.9 (Ins, Del, Ctrl-Del,
// Shift-Del, Ctrl-Ins, End, Ctrl-End, Shift-End, Home, Ctrl-Home,
// Shift-Home, Ctrl-F3, Ctrl-F10, keypad Home, Ctrl-keypad Home, Esc: st
// has no Ctrl-Home of its own).
TEST(RecordedTerminals, KittyAndSt) {
  DecoderState kitty;
  Decoded fromKitty = DecodeChunks(
      {Csi("?1u") + Csi("?62;c") + Csi("27u") + Csi("99;5u") + Csi("92;5u") + Csi("122;5u") +
       Csi("1;5H") + Csi("1;5F") + Csi("1;5R") + Csi("1;5S") + Csi("15;5~") + Csi("21;5~") +
       Csi("114;3u") + "\r\t\x7f" + Csi("2~") + Csi("3~")},
      kitty);
  const std::vector<std::string> kittyKeys = {B(27),  B(3),   B(28),  B(26), N(119), N(117),
                                              N(96),  N(97),  N(98),  N(103), N(19), B(13),
                                              B(9),   B(8),   N(82),  N(83)};
  EXPECT_EQ(fromKitty.keys, kittyKeys) << Names(fromKitty.keys);
  EXPECT_TRUE(kitty.kittyKeys);

  DecoderState st{TermFamily::St};
  Decoded fromSt = DecodeChunks({Csi("4h") + Csi("P") + Csi("M") + Csi("2K") + Csi("L") +
                                 Csi("4~") + Csi("J") + Csi("K") + Csi("H") + Csi("H") +
                                 Csi("2J") + Csi("1;5R") + Csi("21;5~") + Csi("H") + Csi("H") +
                                 Esc("")},
                                st);
  const std::vector<std::string> stKeys = {N(82), N(83), N(147), N(83),  N(146), N(79),
                                           N(117), N(79), N(71),  N(71),  N(71),  N(96),
                                           N(103), N(71), N(71),  B(27)};
  EXPECT_EQ(fromSt.keys, stKeys) << Names(fromSt.keys);
}

TEST(MouseClicks, OnlyAPlainLeftPressOnThePageIsAClick) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string key;  // empty: no key
  } cases[] = {
      {"left press", Csi("<0;10;5M"), MouseClickKey(5, 10)},
      {"left press, bottom-right cell", Csi("<0;80;25M"), MouseClickKey(25, 80)},
      {"left press, top-left cell", Csi("<0;1;1M"), MouseClickKey(1, 1)},
      {"right of the page", Csi("<0;81;5M"), kNoKey},
      {"below the page", Csi("<0;10;26M"), kNoKey},
      {"column 0", Csi("<0;0;5M"), kNoKey},
      {"release", Csi("<0;10;5m"), kNoKey},
      {"middle button", Csi("<1;10;5M"), kNoKey},
      {"right button", Csi("<2;10;5M"), kNoKey},
      {"Shift-click", Csi("<4;10;5M"), kNoKey},
      {"Ctrl-click", Csi("<16;10;5M"), kNoKey},
      {"drag", Csi("<32;10;5M"), kNoKey},
      {"wheel up", Csi("<64;10;5M"), kNoKey},
      {"wheel down", Csi("<65;10;5M"), kNoKey},
      {"X10 form", Csi("M") + " *%", kNoKey},
      {"after an ESC", Esc(Csi("<0;10;5M")), kNoKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    DecoderState on;
    on.mouseClicks = true;
    std::vector<std::string> want = c.key.empty() ? kJustX : std::vector<std::string>{c.key, "x"};
    Decoded decoded = DecodeChunks({c.bytes + "x"}, on);
    EXPECT_EQ(decoded.keys, want) << Names(decoded.keys);
    DecoderState off;
    EXPECT_EQ(DecodeChunks({c.bytes + "x"}, off).keys, kJustX) << "reporting off";
  }
}

TEST(PendingWait, ByWhatHasBegun) {
  struct Case {
    const char* name;
    std::string pending;
    InputWait wait;
  } cases[] = {
      {"nothing", "", InputWait::None},
      {"lone ESC", Esc(""), InputWait::EscKey},
      {"ESC ESC", Esc(Esc("")), InputWait::EscKey},
      {"ESC [", Csi(""), InputWait::Sequence},
      {"ESC O", Ss3(""), InputWait::Sequence},
      {"half a paste marker", Csi("20"), InputWait::Sequence},
      {"Alt and a begun sequence", Esc(Csi("")), InputWait::Sequence},
      {"half a UTF-8 character", "\xe2\x96", InputWait::Sequence},
      {"a string's introducer alone", Esc("]"), InputWait::Sequence},
  };
  for (const Case& c : cases) {
    DecoderState state;
    EXPECT_EQ(PendingWait(c.pending, state), c.wait) << c.name;
    DecoderState pasting;
    pasting.inPaste = true;
    EXPECT_EQ(PendingWait(c.pending, pasting), InputWait::Paste) << c.name << ", in a paste";
  }
  DecoderState state;
  state.inPaste = true;
  EndStalledInput(state);
  EXPECT_FALSE(state.inPaste);
  EXPECT_EQ(PendingWait("", state), InputWait::None);
}

}  // namespace
}  // namespace morvane::detail::test
