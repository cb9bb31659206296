// SPDX-License-Identifier: MIT
// Typed and pasted bytes in an 8-bit locale's character set.
//
// A terminal set up for ISO-8859-1, KOI8-R and the like sends each
// character beyond ASCII as one byte of that set (a paste too: the terminal
// converts it), so such a byte is looked up here rather than read as UTF-8,
// where it would be dropped as a bad byte or, with the next one, make some
// other character. iconv builds the table once, from the same locale the
// output side draws for.
#include "console/posix/locale_input.h"

#include "console/posix/output_charset.h"
#include "console/text/unicode.h"

namespace morvane::detail {

namespace {

// Below U+00A0 a byte above 127 can only be a C1 control.
constexpr char32_t kFirstHighCharacter = 0xA0;

}  // namespace

InputCharset InputCharsetFor(const std::string& codeset) {
  InputCharset charset;
  iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return charset;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string utf8 = ConvertedWhole(cd, std::string(1, static_cast<char>(byte)));
    if (utf8.empty()) continue;
    Utf8Char ch = ReadUtf8Char(utf8);
    if (ch.valid && ch.length == utf8.size() && ch.codePoint >= kFirstHighCharacter &&
        IsPrintableChar(ch.codePoint)) {
      charset.high[static_cast<std::size_t>(byte - 0x80)] = ch.codePoint;
    }
  }
  iconv_close(cd);
  return charset;
}

const InputCharset* InputCharsetForLocale() {
  static const std::string codeset = LocaleCodeset();
  if (StaysUtf8(codeset)) return nullptr;
  static const InputCharset charset = InputCharsetFor(codeset);
  return &charset;
}

}  // namespace morvane::detail
