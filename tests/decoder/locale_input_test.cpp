// SPDX-License-Identifier: MIT
// A terminal in an 8-bit locale types each character beyond ASCII as one
// byte of its character set, in a paste too: such bytes are that set's
// characters, not UTF-8, in both text modes.
#include <gtest/gtest.h>

#include "console/posix/locale_input.h"
#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

// Built once, on first use, and kept for the whole run, so a DecoderState may hold its address.
const InputCharset& Latin1() {
  static const InputCharset charset = InputCharsetFor("ISO-8859-1");
  return charset;
}

// The expected keys are in the encoding of the text mode: ü is the single byte 129 in the PC mode
// and C3 BC in the UTF-8 mode. An empty list means that the bytes make no key at all.
struct LocaleCase {
  const char* name;
  std::string codeset;
  std::string bytes;
  std::vector<std::string> pcKeys;    // in the PC text mode
  std::vector<std::string> utf8Keys;  // in the UTF-8 text mode
};

// The text mode belongs to no test or decoder state, so it would carry over into the next test.
// TearDown puts it back even when a test fails.
class LocaleInput : public ::testing::Test {
 protected:
  void TearDown() override { SetTextMode(TextMode::PcCodePage); }
};

// The multibyte rows catch a decoder that reads trail bytes as ASCII: Big5 B3 5C would then type a
// backslash. In the last row the carriage return cannot be a trail byte, so the lead 81 is dropped
// alone and Enter survives.
TEST_F(LocaleInput, BytesAreTheLocalesCharacters) {
  // The carriage return before the end marker makes no key, so three keys are expected from this
  // paste.
  const std::string paste = Csi("200~") + "\xe9t\xe9\r" + Csi("201~");
  const LocaleCase cases[] = {
      {"Latin-1 umlaut", "ISO-8859-1", "M\xfcller", {"M", B(129), "l", "l", "e", "r"},
       {"M", "\xc3\xbc", "l", "l", "e", "r"}},
      {"what UTF-8 would read as one character", "ISO-8859-1", "\xc3\xa9", {},
       {"\xc3\x83", "\xc2\xa9"}},
      {"a pasted text", "ISO-8859-1", paste, {B(130), "t", B(130)}, {"\xc3\xa9", "t", "\xc3\xa9"}},
      {"a C1 control byte is no character", "ISO-8859-1", "\x85\x9b" "a", {"a"}, {"a"}},
      {"Alt with a letter beyond ASCII", "ISO-8859-1", Esc("\xfc") + "a", {"a"}, {"a"}},
      {"Latin-9's euro sign", "ISO-8859-15", "\xa4", {}, {"\xe2\x82\xac"}},
      {"KOI8-R Cyrillic", "KOI8-R", "\xc1\xc2", {}, {"\xd0\xb0", "\xd0\xb1"}},
      {"a set iconv does not know", "NO-SUCH-SET", "\xe9x", {"x"}, {"x"}},
      // Multibyte sets: each character whole, never its ASCII trail byte
      // alone; the PC mode refuses what code page 437 lacks.
      {"GBK, a trail byte that is '@'", "GBK", "\x81\x40" "a", {"a"}, {"\xe4\xb8\x82", "a"}},
      {"Big5, trail bytes that are '\\'", "BIG5", "\xb3\x5c\xa5\x5c", {}, {"\xe8\xa8\xb1", "\xe5\x8a\x9f"}},
      {"GBK's alpha, which code page 437 has", "GBK", "\xa6\xc1", {B(224)}, {"\xce\xb1"}},
      {"GB18030's four bytes for the yen sign", "GB18030", "\x81\x30\x84\x36" "b", {B(157), "b"},
       {"\xc2\xa5", "b"}},
      {"Alt with a Big5 character", "BIG5", Esc("\xb3\x5c") + "a", {"a"}, {"a"}},
      {"a Big5 character pasted", "BIG5", Csi("200~") + "\xb3\x5c" + Csi("201~"), {}, {"\xe8\xa8\xb1"}},
      {"a lead byte cut off by a control", "GBK", "\x81\r", {"\r"}, {"\r"}},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    // One charset serves both modes, so the mode has to take effect while decoding. It must
    // outlive the two states below, which point to it.
    const InputCharset charset = InputCharsetFor(c.codeset);
    for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
      SetTextMode(mode);
      const std::vector<std::string>& want = mode == TextMode::Utf8 ? c.utf8Keys : c.pcKeys;
      DecoderState whole;
      whole.charset = &charset;
      Decoded decoded = DecodeChunks({c.bytes}, whole);
      EXPECT_EQ(decoded.keys, want) << (mode == TextMode::Utf8 ? "UTF-8 mode" : "PC mode");
      // A fresh state, so that nothing left from the first run can influence this one.
      DecoderState bytewise;
      bytewise.charset = &charset;
      // One byte per read forces a lead byte to wait for its trail byte across reads, with the
      // same keys as the result.
      EXPECT_EQ(DecodeBytewise(c.bytes, bytewise).keys, want) << "byte by byte";
    }
  }
}

// B3 5C is a whole character that code page 437 lacks, while A5 is a lead without its trail byte.
// The PC mode thus drops two and refuses one of them; the UTF-8 mode gets one key and drops just
// the A5. A refusal is counted among the dropped.
TEST_F(LocaleInput, AMultibyteCharacterThePcModeCannotHoldIsRefusedAndOneCutOffIsNone) {
  const InputCharset big5 = InputCharsetFor("BIG5");
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SetTextMode(mode);
    DecoderState state;
    state.charset = &big5;
    Decoded decoded = DecodeChunks({"\xb3\x5c\xa5"}, state);  // the last one never ends
    EXPECT_EQ(decoded.refused, mode == TextMode::PcCodePage ? 1 : 0);
    EXPECT_EQ(decoded.keys.size(), mode == TextMode::PcCodePage ? 0u : 1u);
    EXPECT_EQ(decoded.dropped, mode == TextMode::PcCodePage ? 2 : 1) << "the part dropped, not refused";
  }
  DecoderState state;
  state.charset = &big5;
  // Without settling, the lead stays pending; in DecodeChunks above, the final settling is what
  // dropped the A5.
  EXPECT_EQ(DecodeKey("\xb3", false, state).status, DecodeStatus::Incomplete) << "a lead byte waits";
  EXPECT_EQ(PendingWait("\xb3", state), InputWait::Sequence);
}

// C3 and E2 would begin longer characters in UTF-8, but each is a complete character in Latin-1.
// Even with 96 already there, E2 must be consumed alone.
TEST_F(LocaleInput, AByteNeverWaitsForMore) {
  DecoderState state;
  state.charset = &Latin1();
  for (const char* bytes : {"\xc3", "\xe2\x96"}) {
    DecodeResult result = DecodeKey(bytes, false, state);
    // Key or dropped are both fine here, as that depends on the text mode; what counts is that the
    // byte is settled at once.
    EXPECT_NE(result.status, DecodeStatus::Incomplete) << Shown(bytes);
    EXPECT_EQ(result.consumed, 1u) << Shown(bytes);
  }
  // Two bytes are the ESC and the letter. If the ESC went alone, the letter would be read next as
  // if typed without Alt.
  EXPECT_EQ(DecodeKey(Esc("\xc3"), false, state).consumed, 2u) << "Alt with it goes whole";
}

}  // namespace
}  // namespace morvane::detail::test
