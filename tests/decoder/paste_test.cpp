// SPDX-License-Identifier: MIT
// Bracketed paste: between CSI 200~ and CSI 201~ only characters come out,
// so pasted text can never move to another field, finish or abandon editing.
#include <gtest/gtest.h>

#include <algorithm>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

const std::string kStart = Csi("200~");
const std::string kEnd = Csi("201~");

TEST(Paste, MarkersSetAndClearThePasteState) {
  DecoderState state;
  DecodeResult start = DecodeKey(kStart, false, state);
  EXPECT_EQ(start.status, DecodeStatus::Dropped);
  EXPECT_EQ(start.consumed, kStart.size());
  EXPECT_TRUE(state.inPaste);
  DecodeResult end = DecodeKey(kEnd, false, state);
  EXPECT_EQ(end.status, DecodeStatus::Dropped);
  EXPECT_EQ(end.consumed, kEnd.size());
  EXPECT_FALSE(state.inPaste);
}

TEST(Paste, ControlsAndSequencesInsideAreDropped) {
  // Line breaks, Tab, Backspace, NUL, ^C, a stray ESC and an arrow key's bytes.
  std::string inside = std::string("a\r\nb\tc\x1b d\x7f\b\0\x03", 13) + Csi("A") + "\x1b";
  DecoderState state;
  Decoded decoded = DecodeChunks({kStart + inside + kEnd + "\r"}, state);
  // The arrow's ESC goes, its "[A" stays as typed text; the CR after the
  // end marker is an Enter again.
  const std::vector<std::string> want = {B('a'), B('b'), B('c'), B(' '),
                                         B('d'), B('['), B('A'), B(13)};
  EXPECT_EQ(decoded.keys, want) << Names(decoded.keys);
  EXPECT_FALSE(state.inPaste);
}

TEST(Paste, CharactersBecomeCodePage437Codes) {
  struct CharCase {
    const char* name;
    std::string utf8;
    std::string key;  // empty: dropped
  };
  const CharCase cases[] = {
      {"e acute", "\xc3\xa9", B(130)},
      {"light shade", "\xe2\x96\x91", B(176)},
      {"Greek alpha", "\xce\xb1", B(224)},
      {"euro sign (not in the code page)", "\xe2\x82\xac", kNoKey},
      {"smiley (glyph of code 1)", "\xe2\x98\xba", kNoKey},
      {"C1 control", "\xc2\x9b", kNoKey},
      {"invalid byte", "\xff", kNoKey},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.utf8));
    DecoderState state;
    Decoded decoded = DecodeChunks({kStart + c.utf8 + kEnd}, state);
    std::vector<std::string> want;
    if (!c.key.empty()) want.push_back(c.key);
    EXPECT_EQ(decoded.keys, want) << Names(decoded.keys);
  }
}

// However the reads cut the end marker, it is still the end marker: the CR
// after it is an Enter, not a dropped pasted line break.
TEST(Paste, EndMarkerSplitAcrossReads) {
  for (std::size_t cut = 1; cut < kEnd.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes of the end marker");
    DecoderState state;
    std::vector<std::string> reads = {kStart + "ab" + kEnd.substr(0, cut), kEnd.substr(cut) + "\r"};
    Decoded decoded = DecodeChunks(reads, state);
    const std::vector<std::string> want = {B('a'), B('b'), B(13)};
    EXPECT_EQ(decoded.keys, want) << Names(decoded.keys);
    EXPECT_FALSE(state.inPaste);
  }
}

TEST(Paste, PartialEndMarkerWaitsThenSettlesInsideThePaste) {
  DecoderState state;
  state.inPaste = true;
  std::string partial = Csi("20");
  EXPECT_EQ(DecodeKey(partial, false, state).status, DecodeStatus::Incomplete);
  DecodeResult settled = DecodeKey(partial, true, state);
  EXPECT_EQ(settled.status, DecodeStatus::Dropped);
  EXPECT_EQ(settled.consumed, partial.size());
  EXPECT_TRUE(state.inPaste);
}

TEST(Paste, ByteByByteGivesTheSameKeys) {
  std::string bytes = kStart + "x\xc3\xa9\r\x1b[1;5Ry" + kEnd + "z";
  DecoderState state;
  Decoded decoded = DecodeBytewise(bytes, state);
  const std::vector<std::string> want = {B('x'), B(130), B('['), B('1'), B(';'),
                                         B('5'), B('R'), B('y'), B('z')};
  EXPECT_EQ(decoded.keys, want) << Names(decoded.keys);
}

TEST(Paste, LongPasteComesThroughWhole) {
  std::string text;
  for (int i = 0; i < 10'000; ++i) text += (i % 3 == 0) ? "\xc3\xa9" : "q";
  DecoderState state;
  Decoded decoded = DecodeChunks({kStart + text + kEnd}, state);
  ASSERT_EQ(decoded.keys.size(), 10'000u);
  EXPECT_EQ(std::count(decoded.keys.begin(), decoded.keys.end(), B(130)), 3'334);
  EXPECT_EQ(std::count(decoded.keys.begin(), decoded.keys.end(), B('q')), 6'666);
}

}  // namespace
}  // namespace morvane::detail::test
