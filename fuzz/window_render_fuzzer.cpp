// SPDX-License-Identifier: MIT
// Fuzzes the renderer through the window a terminal of any size shows of the
// page: screen operations, cursor moves and resizes built from the input,
// each batch followed by an update of the terminal as the console makes it.
//
// Input, read from the front (bytes past the end read as 0):
//   byte 0   flags: 1 the UTF-8 text mode, 2 no background colour erase,
//            4 no colour
//   2 bytes  the terminal's rows and columns (1-40, 1-120)
//   then steps of one op byte and its arguments:
//     op % 8 = 0..2  write: row, column, colours, a length n (0-31), n bytes
//              3     locate: row, column, visibility and shape
//              4     clear in colours
//              5     resize: rows, columns
//              6     a beep
//              7     bring the terminal up to date (also after every 4 ops)
//
// After every update: the window holds the cursor; the bytes move and write
// only inside the terminal (a cursor tracker follows every CSI move and
// printed character), hold no control but the ESC of CSI sequences and
// BEL, and are exactly those of an update that compares the whole window;
// and what the renderer believes the terminal shows is the window of the
// model's cells.
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "console/text/unicode.h"
#include "console/screen/window.h"

#include <morvane/console.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace morvane;
using namespace morvane::detail;

// The bytes of the update being checked, shown with a failure.
std::string_view checking;

[[noreturn]] void Fail(const char* what, int a = 0, int b = 0) {
  std::fprintf(stderr, "window render: %s (%d, %d)\nin the update: ", what, a, b);
  for (char c : checking) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", u);
    }
  }
  std::fputc('\n', stderr);
  std::abort();
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Done() const { return at >= size; }
  int Byte() { return at < size ? data[at++] : 0; }
};

int Rows(int b) { return 1 + b % 40; }
int Cols(int b) { return 1 + b % 120; }

// The terminal's cursor, followed from update to update (0: unknown, as
// after a resize).
struct Tracked {
  int row = 0;
  int col = 0;
};

// Follows the cursor through `bytes` on a terminal of rows x cols with
// auto-wrap off: every move must land inside it, every character be printed
// inside it (a character in the last column leaves the next print outside).
void CheckBytes(std::string_view bytes, int rows, int cols, Tracked& cursor) {
  int& row = cursor.row;
  int& col = cursor.col;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x07) {
      ++i;
      continue;
    }
    if (b == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') Fail("ESC not starting a CSI", static_cast<int>(i));
      i += 2;
      int params[4] = {0, 0, 0, 0};
      int count = 0;
      bool privateMarker = false;
      while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        char c = bytes[i++];
        if (c == '?' || c == '>' || c == '<' || c == '=') privateMarker = true;
        if (c >= '0' && c <= '9' && count < 4) params[count] = params[count] * 10 + (c - '0');
        if (c == ';') ++count;
      }
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
      if (i >= bytes.size()) Fail("unfinished CSI");
      char final = bytes[i++];
      if (privateMarker) continue;
      int n = params[0] == 0 ? 1 : params[0];
      switch (final) {
        case 'H':
          row = params[0] == 0 ? 1 : params[0];
          col = params[1] == 0 ? 1 : params[1];
          break;
        case 'G': col = n; break;
        case 'A': row -= n; break;
        case 'B': row += n; break;
        case 'C': col += n; break;
        case 'D': col -= n; break;
        default: continue;  // colours, erases, cursor shape and visibility
      }
      if (row < 1 || row > rows || col < 1 || col > cols) Fail("a move outside the terminal", row, col);
      continue;
    }
    if (b < 0x20 || b == 0x7F) Fail("a control byte", b);
    std::size_t length = 1;
    char32_t ch = b;
    if (b >= 0x80) {
      while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80) ++length;
      std::u32string decoded = DecodeUtf8(bytes.substr(i, length));
      if (decoded.size() != 1) Fail("not one UTF-8 character", static_cast<int>(i));
      ch = decoded[0];
      if (ch >= 0x80 && ch <= 0x9F) Fail("a C1 control", static_cast<int>(ch));
    }
    i += length;
    int width = Utf8Mode() && CharWidth(ch) == 2 ? 2 : 1;
    if (row < 1 || col < 1 || col + width - 1 > cols) Fail("a character printed outside the terminal", row, col);
    col += width;
  }
}

// What the renderer believes the terminal shows is the window of `m`.
void CheckShown(const ScreenModel& m, const ShownState& shown, bool withoutColor) {
  int bottom = std::min(shown.top + shown.rows - 1, kScreenRows);
  int right = std::min(shown.left + shown.cols - 1, kScreenCols);
  if (m.cursorRow < shown.top || m.cursorRow > bottom || m.cursorCol < shown.left || m.cursorCol > right) {
    Fail("the window does not hold the cursor", m.cursorRow, m.cursorCol);
  }
  if (withoutColor) return;  // cells then hold reverse flags, not colours
  for (int row = shown.top; row <= bottom; ++row) {
    for (int col = shown.left; col <= right; ++col) {
      Cell want = m.At(row, col);
      if (want.ch == 0) want.ch = ' ';
      if (shown.cells[(row - 1) * kScreenCols + (col - 1)] != want) Fail("a cell shown otherwise", row, col);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  int flags = in.Byte();
  SetTextMode(flags & 1 ? TextMode::Utf8 : TextMode::PcCodePage);
  TerminalCaps caps;
  caps.backgroundColorErase = (flags & 2) == 0;
  caps.colors = flags & 4 ? ColorMode::None : ColorMode::Palette;
  ShownState touched;
  touched.rows = Rows(in.Byte());
  touched.cols = Cols(in.Byte());
  ShownState whole = touched;
  ScreenModel m;
  Tracked cursor;
  auto update = [&] {
    std::string all;
    PlaceWindow(m, whole);
    RenderDiff(m, whole, caps, all);
    std::string some;
    RenderWindow(m, touched, caps, some);
    if (some != all) Fail("touched cells and the whole window differ");
    checking = some;
    CheckBytes(some, touched.rows, touched.cols, cursor);
    CheckShown(m, touched, flags & 4);
  };
  for (int ops = 1; !in.Done(); ++ops) {
    int op = in.Byte();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        int row = 1 + in.Byte() % kScreenRows;
        int col = 1 + in.Byte() % kScreenCols;
        int colours = in.Byte();
        ModelSetColor(m, colours & 15, colours >> 4);
        std::string text;
        for (int n = in.Byte() % 32; n > 0; --n) text += static_cast<char>(in.Byte());
        ModelLocate(m, row, col, std::nullopt, std::nullopt, std::nullopt);
        ModelWrite(m, text);
        break;
      }
      case 3: {
        int row = 1 + in.Byte() % kScreenRows;
        int col = 1 + in.Byte() % kScreenCols;
        int look = in.Byte();
        ModelLocate(m, row, col, look & 1, look & 2 ? kShapeHalfTop : kShapeThinTop, kShapeBottom);
        break;
      }
      case 4: {
        int colours = in.Byte();
        ModelSetColor(m, colours & 15, colours >> 4);
        ModelClear(m);
        break;
      }
      case 5:
        touched.rows = whole.rows = Rows(in.Byte());
        touched.cols = whole.cols = Cols(in.Byte());
        touched.valid = whole.valid = false;
        cursor = {};
        break;
      case 6:
        ++m.bellCount;
        break;
      default:
        update();
        break;
    }
    if (ops % 4 == 0) update();
  }
  update();
  SetTextMode(TextMode::PcCodePage);
  return 0;
}
