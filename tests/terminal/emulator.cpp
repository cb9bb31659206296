// SPDX-License-Identifier: MIT
#include "tests/terminal/emulator.h"

#include "console/text/cp437.h"
#include "console/text/unicode.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace morvane::test {

namespace {

// Decodes one UTF-8 character from the front of `bytes`; -1 if malformed.
long DecodeUtf8(std::string_view bytes, std::size_t* length) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) return -1;
  unsigned char lead = b(0);
  // The lead byte's top bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one; 0xE2 >>
  // 4 is 14, so two; 0xF0 >> 3 is 30, so three. 9 marks a byte that cannot lead, such as 0x80.
  std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
  if (extra == 9 || bytes.size() < extra + 1) return -1;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes.
  long cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    if ((b(i) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms (C0 80 gives 0, below 0x80), surrogates and values past Unicode's end.
  // `*length` is written only on success.
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *length = extra + 1;
  return cp;
}

// Code point to code page 437 code, from the renderer's own glyph table.
const std::map<long, int>& GlyphCodes() {
  static const std::map<long, int> codes = [] {
    std::map<long, int> m;
    // Counts down so that, where two codes share a glyph, the lower one is stored last and wins.
    for (int code = 255; code >= 1; --code) {
      std::string_view glyph = detail::Cp437Glyph(static_cast<unsigned char>(code));
      std::size_t length = 0;
      m[DecodeUtf8(glyph, &length)] = code;
    }
    // Set after the loop, so a space reads as 32 whatever code the table gave it.
    m[' '] = ' ';
    return m;
  }();
  return codes;
}

// libvterm keeps colours 0-15 as ANSI palette indices; PC order swaps red
// and blue (the mapping is its own inverse).
// An RGB colour is the PC colour of that exact VGA value, if any.
int PcColor(const VTermColor& color, bool foreground) {
  // Must come first: a default colour also carries an RGB or indexed type and would otherwise be
  // read as a chosen colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_RGB(&color)) {
    static constexpr std::array<std::uint32_t, 16> kVga = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::uint32_t rgb = (std::uint32_t{color.rgb.red} << 16) | (std::uint32_t{color.rgb.green} << 8) |
                        color.rgb.blue;
    auto found = std::find(kVga.begin(), kVga.end(), rgb);
    // The position in kVga is the PC number: 0xAA0000 is found at 4. -3 (no such RGB value) and -2
    // (index above 15) stay distinct from -1, the default.
    return found == kVga.end() ? -3 : static_cast<int>(found - kVga.begin());
  }
  if (!VTERM_COLOR_IS_INDEXED(&color) || color.indexed.idx > 15) return -2;
  static constexpr std::array<int, 8> kSwap = {0, 4, 2, 6, 1, 5, 3, 7};
  int index = color.indexed.idx;
  // Bit 3, the brightness, is kept and only the low three bits are swapped: ANSI 9 becomes 8 | 4 =
  // 12.
  return (index & 8) | kSwap[index & 7];
}

int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* emu = static_cast<Emulator*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      emu->cursorVisible = value->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      emu->cursorBlink = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      emu->cursorShape = value->number;
      break;
    default:
      break;
  }
  return 1;
}

int OnBell(void* user) {
  ++static_cast<Emulator*>(user)->bells;
  return 1;
}

int OnPushLine(int, const VTermScreenCell*, void* user) {
  ++static_cast<Emulator*>(user)->scrolledLines;
  return 1;
}

// Filled by position, so the entries must follow the order of libvterm's struct; a null entry is
// an event nobody listens to.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, OnSetTermProp, OnBell, nullptr, OnPushLine, nullptr,
};

// Prints the raw numbers, so the negative codes from PcColor and CellAt show up in a mismatch
// report.
std::string Describe(const ShownCell& c) {
  std::ostringstream s;
  s << "ch " << c.ch << " fg " << c.fg << " bg " << c.bg << (c.reverse ? " reversed" : "")
    << (c.styled ? " with attributes" : "");
  return s.str();
}

}  // namespace

// The callbacks are set before the reset, so what the reset reports already reaches this object.
// libvterm keeps `this` as the user pointer, so the object has to stay at its address.
Emulator::Emulator(int r, int c) : rows(r), cols(c) {
  vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  screen = vterm_obtain_screen(vt);
  state = vterm_obtain_state(vt);
  vterm_screen_set_callbacks(screen, &kCallbacks, this);
  vterm_screen_reset(screen, 1);
}

// `screen` and `state` belong to `vt` and go with it.
Emulator::~Emulator() { vterm_free(vt); }

// The count is put back only after the flush, which undoes lines pushed during the size change but
// keeps earlier ones: 2 before and 3 pushed here still leaves 2.
void Emulator::Resize(int newRows, int newCols) {
  int scrolledBefore = scrolledLines;
  vterm_set_size(vt, newRows, newCols);
  vterm_screen_flush_damage(screen);
  rows = newRows;
  cols = newCols;
  scrolledLines = scrolledBefore;  // lines the terminal itself moved off its top
}

// libvterm keeps its parser state between calls, so a sequence may be split over two Feeds.
void Emulator::Feed(std::string_view bytes) {
  vterm_input_write(vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen);
}

// `row` and `col` count from 1 and must lie on the terminal; libvterm counts from 0.
ShownCell CellAt(const Emulator& emu, int row, int col) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(emu.screen, VTermPos{row - 1, col - 1}, &cell);
  ShownCell shown;
  if (CurrentTextMode() == TextMode::Utf8) {
    // libvterm marks the right half of a wide character with -1.
    std::uint32_t first = cell.chars[0];
    shown.ch = first == 0                  ? ' '
               : first == 0xFFFFFFFFu      ? static_cast<int>(kWideRightHalf)
               : cell.chars[1] != 0        ? -1
                                           : static_cast<int>(first);
  } else if (cell.chars[0] != 0) {
    // An erased cell never gets here and keeps ShownCell's default space. A base character with a
    // combining mark has no single code, hence the test of chars[1].
    auto found = GlyphCodes().find(static_cast<long>(cell.chars[0]));
    shown.ch = found == GlyphCodes().end() || cell.chars[1] != 0 ? -1 : found->second;
  }
  shown.fg = PcColor(cell.fg, true);
  shown.bg = PcColor(cell.bg, false);
  const VTermScreenCellAttrs& a = cell.attrs;
  shown.plain = !a.bold && !a.underline && !a.italic && !a.blink && !a.reverse &&
                !a.strike;
  shown.reverse = a.reverse;
  // Kept apart from `reverse` so that a comparison without colour can expect reversal and still
  // refuse the other attributes.
  shown.styled = a.bold || a.underline || a.italic || a.blink || a.strike;
  return shown;
}

void CursorAt(const Emulator& emu, int* row, int* col) {
  VTermPos pos{};
  vterm_state_get_cursorpos(emu.state, &pos);
  *row = pos.row + 1;
  *col = pos.col + 1;
}

std::string Mismatch(const Emulator& emu, const ScreenModel& model, bool checkShape,
                     bool withoutColor) {
  return WindowMismatch(emu, model, 1, 1, checkShape, withoutColor);
}

// Checks each terminal cell against the page cell behind it, then the cursor, then the scroll
// count, adding a line for each difference. `top` and `left` must be at least 1, or model.At would
// be asked for cells before the page.
std::string WindowMismatch(const Emulator& emu, const ScreenModel& model, int top, int left,
                           bool checkShape, bool withoutColor) {
  std::ostringstream out;
  int problems = 0;
  auto report = [&](int row, int col, const std::string& text) {
    // Every bad cell is counted but only the first eight are printed; with 11, the end of the
    // report says "and 3 more cells".
    if (++problems <= 8) out << "row " << row << " col " << col << ": " << text << "\n";
  };
  for (int termRow = 1; termRow <= emu.rows; ++termRow) {
    for (int termCol = 1; termCol <= emu.cols; ++termCol) {
      int row = termRow + top - 1;  // the page cell shown there
      int col = termCol + left - 1;
      ShownCell got = CellAt(emu, termRow, termCol);
      ShownCell want;  // around the page: blank in the default colours
      if (row <= kScreenRows && col <= kScreenCols) {
        const Cell& cell = model.At(row, col);
        want.ch = cell.ch == 0 ? ' ' : static_cast<int>(cell.ch);
        if (CurrentTextMode() == TextMode::Utf8 && cell.ch != kWideRightHalf &&
            cell.ch != 0 && !detail::IsPrintableChar(cell.ch)) {
          want.ch = static_cast<int>(detail::kReplacementChar);
        }
        // A terminal narrower than the page has no room for a wide
        // character in its last column: a blank stands there.
        if (CurrentTextMode() == TextMode::Utf8 && termCol == emu.cols && col < kScreenCols &&
            model.At(row, col + 1).ch == kWideRightHalf) {
          want.ch = ' ';
        }
        // Nor for the right half of one whose left half is left of the
        // window.
        if (termCol == 1 && col > 1 && cell.ch == kWideRightHalf) want.ch = ' ';
        want.fg = cell.fg;
        want.bg = cell.bg;
        if (withoutColor) {
          want.fg = want.bg = -1;
          // With a page of 0 on 7, a field cell of 7 on 1 is expected reversed, and a 0 on 7 cell
          // is not.
          want.reverse = cell.fg != model.pageFg || cell.bg != model.pageBg;
        }
      }
      // libvterm keeps no colours for a wide character's right half: its
      // left half shows them.
      if (want.ch == static_cast<int>(kWideRightHalf) && got.ch == want.ch) continue;
      bool plain = withoutColor ? !got.styled && got.reverse == want.reverse : got.plain;
      if (got.ch != want.ch || got.fg != want.fg || got.bg != want.bg || !plain) {
        report(termRow, termCol, "shows " + Describe(got) + ", want " + Describe(want));
      }
    }
  }
  // The model's cursor is in page coordinates. With `top` 3 and 10 rows, page rows 3 to 12 are
  // inside: 12 - 3 is 9, below 10, while 13 - 3 is not. A cursor outside the window must be
  // hidden.
  bool inside = model.cursorRow >= top && model.cursorRow - top < emu.rows &&
                model.cursorCol >= left && model.cursorCol - left < emu.cols;
  bool visible = model.cursorVisible && inside;
  if (emu.cursorVisible != visible) {
    out << "cursor " << (emu.cursorVisible ? "shown" : "hidden") << ", want the other\n";
  }
  if (visible) {
    int row = 0;
    int col = 0;
    CursorAt(emu, &row, &col);
    if (row != model.cursorRow - top + 1 || col != model.cursorCol - left + 1) {
      out << "cursor at " << row << "," << col << ", want " << model.cursorRow - top + 1 << ","
          << model.cursorCol - left + 1 << "\n";
    }
    // Only two shapes are told apart: a cursorTop of 6 wants an underline, one of 0 a block.
    // Blinking is refused for both.
    int shape = model.cursorTop >= 5 ? VTERM_PROP_CURSORSHAPE_UNDERLINE : VTERM_PROP_CURSORSHAPE_BLOCK;
    if (checkShape && (emu.cursorShape != shape || emu.cursorBlink)) {
      out << "cursor shape " << emu.cursorShape << (emu.cursorBlink ? " blinking" : "")
          << ", want steady " << shape << "\n";
    }
  }
  // Catches what the cells cannot show: a line that scrolled off and was then redrawn in place.
  if (emu.scrolledLines != 0) out << emu.scrolledLines << " lines scrolled off\n";
  if (problems > 8) out << "and " << problems - 8 << " more cells\n";
  return out.str();
}

// Each pass of the loop consumes one whole CSI sequence, BEL or character, and the first offence
// ends the scan. Offsets count from 0.
std::string FindStrayControl(std::string_view bytes) {
  std::size_t i = 0;
  auto at = [&](std::size_t pos, const std::string& what) {
    std::ostringstream s;
    s << what << " at byte " << pos;
    return s.str();
  };
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      // CSI: parameters 0x30-0x3F, intermediates 0x20-0x2F, a final 0x40-0x7E.
      std::size_t start = i++;
      // Other escapes, such as the ESC ] of an OSC, are refused too. The position given is that of
      // the ESC, not where parsing stopped.
      if (i >= bytes.size() || bytes[i] != '[') return at(start, "ESC not starting a CSI");
      ++i;
      while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
      // For "\x1b[1;31m" the loops pass "1;31" and stop at 'm', the final byte. A control
      // character or a non-ASCII byte inside the sequence also ends up here.
      if (i >= bytes.size() || bytes[i] < 0x40 || bytes[i] > 0x7E) return at(start, "unfinished CSI");
      ++i;
      continue;
    }
    if (b == 0x07) {
      ++i;
      continue;
    }
    // ESC and BEL are dealt with above, so this also refuses line feed, carriage return and tab:
    // "\n" gives "control byte 10".
    if (b < 0x20 || b == 0x7F) return at(i, "control byte " + std::to_string(b));
    std::size_t length = 0;
    long cp = DecodeUtf8(bytes.substr(i), &length);
    if (cp < 0) return at(i, "malformed UTF-8");
    // C2 9B is valid UTF-8 for 0x9B, the one-character CSI, so only the decoded value reveals it.
    // A bare 9B byte already failed as malformed.
    if (cp >= 0x80 && cp <= 0x9F) return at(i, "C1 control " + std::to_string(cp));
    i += length;
  }
  return {};
}

}  // namespace morvane::test
