// SPDX-License-Identifier: MIT
// Typed and pasted bytes in an 8-bit locale's character set.
//
// A terminal set up for ISO-8859-1, KOI8-R and the like sends each
// character beyond ASCII as one byte of that set (a paste too: the terminal
// converts it), so such a byte is looked up here rather than read as UTF-8,
// where it would be dropped as a bad byte or, with the next one, make some
// other character. iconv builds the table once, from the same locale the
// output side draws for. In a set of more than one byte a character (GBK,
// Big5, the EUC sets, Shift_JIS) a byte above 127 may begin a character of
// several: iconv reads each such character whole, as it comes, so that no
// part of one (a trail byte that is ASCII, say) is ever taken for a key.
#include "console/posix/locale_input.h"

#include "console/posix/output_charset.h"
#include "console/text/unicode.h"

#include <cerrno>
#include <cstring>
#include <map>

namespace morvane::detail {

namespace {

// Below U+00A0 a byte above 127 can only be a C1 control.
constexpr char32_t kFirstHighCharacter = 0xA0;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// What iconv makes of the front of `bytes`, from a fresh shift state: up to
// two code points (a character of the set that is two of Unicode's is no
// one key), how many bytes it read, and why it stopped.
struct Converted {
  char32_t codePoints[2] = {};
  int count = 0;
  std::size_t used = 0;
  bool incomplete = false;  // the bytes end inside a character
};

Converted ConvertFront(iconv_t cd, std::string_view bytes) {
  Converted result;
  char in[kMultibyteMax];
  std::size_t size = std::min(bytes.size(), kMultibyteMax);
  std::memcpy(in, bytes.data(), size);
  unsigned char out[8];
  char* inAt = in;
  std::size_t inLeft = size;
  char* outAt = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  result.incomplete = done == static_cast<std::size_t>(-1) && errno == EINVAL;
  result.used = size - inLeft;
  result.count = static_cast<int>((sizeof out - outLeft) / 4);
  for (int i = 0; i < result.count; ++i) {
    const unsigned char* c = out + 4 * i;
    result.codePoints[i] = static_cast<char32_t>(c[0] | c[1] << 8 | c[2] << 16 | static_cast<unsigned>(c[3]) << 24);
  }
  return result;
}

// The character at the front of `bytes`; `context` is the set's converter
// to UTF-32LE.
MultibyteChar ReadWithIconv(const void* context, std::string_view bytes) {
  iconv_t cd = const_cast<void*>(context);
  // One byte at a time, until a character is whole: the converter reads
  // no further than the character's own bytes.
  for (std::size_t length = 1; length <= bytes.size(); ++length) {
    Converted c = ConvertFront(cd, bytes.substr(0, length));
    if (c.incomplete) continue;
    if (c.count == 0) return {1, 0};  // no character begins with this byte
    bool printable = c.count == 1 && c.codePoints[0] >= kFirstHighCharacter && IsPrintableChar(c.codePoints[0]);
    return {c.used, printable ? c.codePoints[0] : 0};
  }
  return {};  // its bytes have not all come
}

// Whether some byte above 127 begins a character of more bytes.
bool IsMultibyte(iconv_t cd) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char one = static_cast<char>(byte);
    if (ConvertFront(cd, std::string_view(&one, 1)).incomplete) return true;
  }
  return false;
}

// A converter for each multibyte set read, kept for the program's life
// (the decoder holds on to it through the table).
iconv_t MultibyteConverter(const std::string& codeset) {
  // Never destroyed: a decoder may still read through one at exit.
  static auto& converters = *new std::map<std::string, iconv_t>;
  auto found = converters.find(codeset);
  if (found != converters.end()) return found->second;
  iconv_t cd = iconv_open("UTF-32LE", codeset.c_str());
  if (cd != kNoConverter && !IsMultibyte(cd)) {
    iconv_close(cd);
    cd = kNoConverter;
  }
  converters.emplace(codeset, cd);
  return cd;
}

}  // namespace

InputCharset InputCharsetFor(const std::string& codeset) {
  InputCharset charset;
  if (iconv_t multibyte = MultibyteConverter(codeset); multibyte != kNoConverter) {
    charset.readMultibyte = ReadWithIconv;
    charset.multibyteContext = multibyte;
    return charset;
  }
  iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == kNoConverter) return charset;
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
