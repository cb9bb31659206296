// SPDX-License-Identifier: MIT
// The renderer: the screen model to terminal bytes, as the difference from
// what the terminal is known to show.
//
// It draws the part of the page in the window ShownState names (its top
// left page cell, as large as the terminal; window.cpp moves it): positions
// are page positions throughout and become the terminal's own only in the
// cursor moves, so the whole page on an 80x25 or larger terminal gives the
// same bytes as ever.
//
// A render has up to four parts, in this order:
//   1. Only for a full repaint: hide the cursor and clear the screen, in the
//      page's most common blank colours when the terminal erases in the
//      current background (BCE) and the page covers all of it, otherwise in
//      the default colours (which is also what a larger terminal shows
//      around the page).
//   2. The cells that differ, in one of two orders: reading order, or one
//      colour pair after the other (fewer colour changes when short fields
//      of another colour sit between text). The shorter one is sent. Only
//      the cells the model's operations touched since the last update can
//      differ, so an update looks at those alone (RenderChanges) and costs
//      what changed, not the whole page; both orders paint into the shown
//      state in place, the rows they change kept aside to start the other.
//   3. One bell per Beep since the last render, at most kMaxBellsPerRender
//      (a refused paste must not ring for seconds).
//   4. The cursor: its colours set for the cell under it (so that typing
//      there needs no colour change), then shape, position and visibility,
//      each only when it changed.
//
// Every character goes through the code page 437 glyph table (UTF-8, or one
// printable byte each of the terminal's 8-bit character set), so no byte of
// a text reaches the terminal as a control. In the UTF-8 text mode cells
// hold code points, sent as UTF-8 (as '?' per cell where the locale names an
// 8-bit character set), and anything that is not printable is sent as
// U+FFFD; a wide character is written once, from its left half, and the
// cursor's position after it is taken as unknown, so that a terminal whose
// width tables differ misplaces nothing else. Colours go out as palette
// numbers, as the PC's RGB values, or not at all (then cells off the page's
// colours are reversed), as TerminalCaps says. Auto-wrap is off while the
// console runs; even so a write into the terminal's last column leaves the
// cursor's position unknown (the pending-wrap state differs between
// terminals), and the next move is an absolute one.
#include "console/vt/render.h"

#include "console/vt/ansi_codes.h"
#include "console/text/cp437.h"
#include "console/screen/screen_ops.h"
#include "console/screen/window.h"
#include "console/text/text_mode.h"
#include "console/text/unicode.h"


#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace morvane::detail {

namespace {

// Writing cells again instead of moving over them only pays for a few.
constexpr int kMaxRewriteGap = 4;
// Longer updates hide the cursor while they are drawn, so that it does not
// flicker across the screen; small ones (typing) leave it alone.
constexpr std::size_t kHideCursorAbove = 64;
// Each Beep rings once, but a burst (a paste of refused characters) rings
// no more than this many times in one update.
constexpr unsigned long kMaxBellsPerRender = 4;
// Painting one colour pair after the other is tried for ordinary screens,
// not for screens of many colours.
constexpr std::size_t kMaxColorPasses = 16;

struct Pen {
  int fg;
  int bg;
  friend bool operator==(const Pen&, const Pen&) = default;
};

using Span = ScreenModel::ChangedSpan;

// The fixed inputs of one render.
struct Job {
  const ScreenModel& want;
  const TerminalCaps& caps;
  // The part of the page the terminal shows, in page positions: rows
  // `top` to `bottom`, columns `left` to `right` (none when bottom < top).
  int top;
  int left;
  int bottom;
  int right;
  // The columns of each row that may differ from what the terminal shows
  // (first 0: none); everything else is known to be right already.
  std::array<Span, kScreenRows> look;
};

// A render in progress: the bytes so far and what the terminal shows after
// them.
struct Paint {
  ShownState& shown;
  std::string out;
};

int Index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }

// Whether page column `col` is in the terminal's last column, where a write
// leaves the cursor in the pending-wrap state.
bool InLastColumn(const Job& job, const ShownState& shown, int col) {
  return col - job.left + 1 >= shown.cols;
}

// Cells are compared as shown: a NUL looks like a space, and without colour
// a cell is plain in the page's own colours and reversed in any others.
Cell WantAt(const Job& job, int row, int col) {
  Cell cell = job.want.At(row, col);
  if (cell.ch == 0) cell.ch = ' ';
  if (job.caps.colors == ColorMode::None) {
    bool reverse = cell.fg != job.want.pageFg || cell.bg != job.want.pageBg;
    cell.fg = reverse ? 1 : 0;
    cell.bg = 0;
  }
  return cell;
}

// Whether a run of blanks in `pen` may be erased rather than written: the
// terminal erases in the current background, and (without colour) the run is
// not in reverse video, which terminals do not all erase with.
bool CanErase(const Job& job, Pen pen) {
  return job.caps.backgroundColorErase && (job.caps.colors != ColorMode::None || pen.fg == 0);
}

Pen PenOf(const Cell& cell) { return {cell.fg, cell.bg}; }
Pen PenOf(const ShownState& shown) { return {shown.fg, shown.bg}; }

// The bytes that show a character: its code page 437 glyph (in UTF-8, or
// as its byte in the terminal's 8-bit character set), or in the UTF-8 mode
// the character itself when printable. The right half of a wide character
// has none: its left half draws it.
struct Glyph {
  char bytes[4] = {};
  std::uint8_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

Glyph GlyphOf(const Job& job, char32_t ch) {
  Glyph glyph;
  if (!Utf8Mode()) {
    auto code = static_cast<unsigned char>(ch);
    if (job.caps.glyphs) {
      glyph.bytes[glyph.size++] = (*job.caps.glyphs)[code];
      return glyph;
    }
    for (char c : Cp437Glyph(code)) glyph.bytes[glyph.size++] = c;
    return glyph;
  }
  if (ch == kWideRightHalf) return glyph;
  char32_t shown = ch == 0 ? U' ' : IsPrintableChar(ch) ? ch : kReplacementChar;
  if (shown >= 0x80 && job.caps.glyphs) {
    // A terminal of an 8-bit character set: a '?' for each cell, since any
    // byte above 127 could be a C1 control there.
    glyph.bytes[glyph.size++] = '?';
    if (CharWidth(shown) == 2) glyph.bytes[glyph.size++] = '?';
    return glyph;
  }
  std::string utf8;
  AppendUtf8(utf8, shown);
  for (char c : utf8) glyph.bytes[glyph.size++] = c;
  return glyph;
}

bool IsWidePart(char32_t ch) {
  return Utf8Mode() && (ch == kWideRightHalf || CharWidth(ch) == 2);
}

bool Differs(const Job& job, const ShownState& shown, int row, int col) {
  return WantAt(job, row, col) != shown.cells[Index(row, col)];
}

// ---- Primitive steps: each appends bytes and keeps `shown` in step ------

void SetPen(const Job& job, Paint& p, Pen pen) {
  AppendColorChange(p.out, p.shown.fg, p.shown.bg, pen.fg, pen.bg, job.caps.linuxConsole,
                    job.caps.colors);
  p.shown.fg = pen.fg;
  p.shown.bg = pen.bg;
}

// A cursor move between page positions, in the terminal's own positions
// (an unknown start, 0, stays unknown).
void AppendMove(const Job& job, std::string& out, int fromRow, int fromCol, int toRow, int toCol) {
  auto onTerminal = [](int pos, int origin) { return pos == 0 ? 0 : pos - origin + 1; };
  AppendCursorMove(out, onTerminal(fromRow, job.top), onTerminal(fromCol, job.left),
                   onTerminal(toRow, job.top), onTerminal(toCol, job.left));
}

void MoveTo(const Job& job, Paint& p, int row, int col) {
  AppendMove(job, p.out, p.shown.cursorRow, p.shown.cursorCol, row, col);
  p.shown.cursorRow = row;
  p.shown.cursorCol = col;
}

// Cells from `col` for `count` are about to be written over: a wide
// character the terminal shows partly inside them loses its outer half too,
// and what the terminal then shows there is not known.
void BreakShownWide(Paint& p, int row, int col, int count) {
  if (!Utf8Mode()) return;
  if (col > 1 && p.shown.cells[Index(row, col)].ch == kWideRightHalf) {
    p.shown.cells[Index(row, col - 1)] = kUnknownCell;
  }
  int end = col + count;  // the first cell after the written ones
  if (end <= kScreenCols && p.shown.cells[Index(row, end)].ch == kWideRightHalf) {
    p.shown.cells[Index(row, end)] = kUnknownCell;
  }
}

// Pre: the cursor is at (row, col), which is not a right half.
void WriteCell(const Job& job, Paint& p, int row, int col) {
  Cell cell = WantAt(job, row, col);
  SetPen(job, p, PenOf(cell));
  Glyph glyph = GlyphOf(job, cell.ch);
  bool wide = Utf8Mode() && col < kScreenCols &&
              job.want.At(row, col + 1).ch == kWideRightHalf;
  if ((wide && col >= job.right) || (cell.ch == kWideRightHalf && col == job.left && col > 1)) {
    // The window cuts the character in two: a blank stands for the half
    // the terminal shows.
    glyph = GlyphOf(job, U' ');
    wide = false;
  }
  BreakShownWide(p, row, col, wide ? 2 : 1);
  p.out += glyph.view();
  p.shown.cells[Index(row, col)] = cell;
  if (wide) {
    p.shown.cells[Index(row, col + 1)] = WantAt(job, row, col + 1);
    p.shown.cursorRow = 0;  // where the terminal put the cursor is its own affair
    p.shown.cursorCol = 0;
    return;
  }
  if (InLastColumn(job, p.shown, col)) {
    p.shown.cursorRow = 0;  // pending wrap: the position is not to be trusted
    p.shown.cursorCol = 0;
  } else {
    p.shown.cursorCol = col + 1;
  }
}

// Pre: the cursor is at (row, col); `count` blanks of that cell's colours
// follow from there. The cursor does not move.
void EraseRun(const Job& job, Paint& p, int row, int col, int count) {
  Cell cell = WantAt(job, row, col);
  SetPen(job, p, PenOf(cell));
  BreakShownWide(p, row, col, count);
  if (InLastColumn(job, p.shown, col + count - 1)) {
    AppendEraseLineEnd(p.out);
  } else {
    AppendEraseChars(p.out, count);
  }
  for (int k = 0; k < count; ++k) p.shown.cells[Index(row, col + k)] = cell;
}

// ---- Costs -------------------------------------------------------------

std::size_t ColorChangeBytes(const Job& job, Pen from, Pen to) {
  std::string bytes;
  AppendColorChange(bytes, from.fg, from.bg, to.fg, to.bg, job.caps.linuxConsole, job.caps.colors);
  return bytes.size();
}

std::size_t MoveBytes(const Job& job, int fromRow, int fromCol, int toRow, int toCol) {
  std::string bytes;
  AppendMove(job, bytes, fromRow, fromCol, toRow, toCol);
  return bytes.size();
}

std::size_t EraseBytes(const Job& job, const ShownState& shown, int col, int count) {
  std::string bytes;
  if (InLastColumn(job, shown, col + count - 1)) {
    AppendEraseLineEnd(bytes);
  } else {
    AppendEraseChars(bytes, count);
  }
  return bytes.size();
}

// ---- Painting a set of cells ---------------------------------------------

// Brings the cursor to (row, col): by a cursor move or, when that is
// longer, by writing the few cells in between once more.
void Approach(const Job& job, Paint& p, int row, int col) {
  const ShownState& s = p.shown;
  if (s.cursorRow == row && s.cursorCol >= 1 && s.cursorCol < col &&
      col - s.cursorCol <= kMaxRewriteGap) {
    Pen target = PenOf(WantAt(job, row, col));
    Pen pen = PenOf(s);
    std::size_t rewrite = 0;
    bool wide = false;  // wide characters in between: move instead
    for (int k = s.cursorCol; k < col; ++k) {
      Cell cell = WantAt(job, row, k);
      wide = wide || IsWidePart(cell.ch) || IsWidePart(p.shown.cells[Index(row, k)].ch);
      rewrite += ColorChangeBytes(job, pen, PenOf(cell)) + GlyphOf(job, cell.ch).size;

      pen = PenOf(cell);
    }
    rewrite += ColorChangeBytes(job, pen, target);
    std::size_t move = MoveBytes(job, row, s.cursorCol, row, col) + ColorChangeBytes(job, PenOf(s), target);
    if (!wide && rewrite <= move) {
      for (int k = s.cursorCol; k < col; ++k) WriteCell(job, p, row, k);
      return;
    }
  }
  MoveTo(job, p, row, col);
}

// The first column of `row` to look at; 0 when none.
int FirstLooked(const Job& job, int row) {
  const Span& span = job.look[row - 1];
  return span.first == 0 ? 0 : std::max<int>(span.first, job.left);
}

// The last column of `row` to look at; 0 when none.
int LastLooked(const Job& job, int row) {
  const Span& span = job.look[row - 1];
  return span.first == 0 ? 0 : std::min<int>(span.last, job.right);
}

// The next selected cell of `row` from `col` on; past the visible columns
// when there is none.
template <class Selected>
int NextSelected(const Job& job, int row, int col, const Selected& selected) {
  int last = LastLooked(job, row);
  while (col <= last && !selected(row, col)) ++col;
  return col <= last ? col : job.right + 1;
}

// How many cells from (row, col) on can be erased together: blanks in the
// colours of (row, col) that are selected or already shown right, up to the
// last selected one. 0 when (row, col) is not a blank.
template <class Selected>
int BlankRun(const Job& job, const Paint& p, int row, int col, const Selected& selected) {
  Cell first = WantAt(job, row, col);
  if (first.ch != ' ') return 0;
  int run = 0;
  for (int k = col; k <= job.right; ++k) {
    Cell cell = WantAt(job, row, k);
    if (cell != first) break;
    if (selected(row, k)) {
      run = k - col + 1;
    } else if (p.shown.cells[Index(row, k)] != cell) {
      break;
    }
  }
  return run;
}

// Whether erasing `count` blanks at (row, col) is shorter than writing
// spaces, counting the move to `next`, the next cell to paint on the row
// (past the visible columns when there is none).
bool EraseIsShorter(const Job& job, const Paint& p, int row, int col, int count, int next) {
  std::size_t erase = EraseBytes(job, p.shown, col, count);
  std::size_t spaces = static_cast<std::size_t>(count);
  if (next <= job.right) {
    erase += MoveBytes(job, row, col, row, next);
    spaces += MoveBytes(job, row, col + count, row, next);
  }
  return erase < spaces;
}

// Paints, in reading order, every visible cell for which `selected` holds.
template <class Selected>
void PaintCells(const Job& job, Paint& p, const Selected& selected) {
  for (int row = job.top; row <= job.bottom; ++row) {
    if (job.look[row - 1].first == 0) continue;
    int col = NextSelected(job, row, FirstLooked(job, row), selected);
    while (col <= job.right) {
      // A right half is drawn by writing its wide character, unless that
      // lies outside the window.
      if (col > job.left && job.want.At(row, col).ch == kWideRightHalf && Utf8Mode()) --col;
      Approach(job, p, row, col);
      if (CanErase(job, PenOf(WantAt(job, row, col)))) {
        int run = BlankRun(job, p, row, col, selected);
        if (run > 1) {
          int next = NextSelected(job, row, col + run, selected);
          if (EraseIsShorter(job, p, row, col, run, next)) {
            EraseRun(job, p, row, col, run);
            col = next;
            continue;
          }
        }
      }
      WriteCell(job, p, row, col);
      col = NextSelected(job, row, col + 1, selected);
    }
  }
}

void PaintInReadingOrder(const Job& job, Paint& p) {
  PaintCells(job, p, [&](int row, int col) { return Differs(job, p.shown, row, col); });
}

// The colour pairs to paint one after the other, in their order: the pair
// the terminal has now goes first (it needs no change), the pair under the
// cursor last (typing there then needs none either); the others in the
// order they first appear. Nothing when that order would be reading order
// or the screen has too many colours.
std::optional<std::vector<Pen>> ColorPasses(const Job& job, const ShownState& start,
                                            std::optional<Pen> cursorPen) {
  std::vector<Pen> pens;
  for (int row = job.top; row <= job.bottom; ++row) {
    if (job.look[row - 1].first == 0) continue;
    for (int col = FirstLooked(job, row); col <= LastLooked(job, row); ++col) {
      if (!Differs(job, start, row, col)) continue;
      Pen pen = PenOf(WantAt(job, row, col));
      if (std::find(pens.begin(), pens.end(), pen) != pens.end()) continue;
      if (pens.size() == kMaxColorPasses) return std::nullopt;
      pens.push_back(pen);
    }
  }
  if (pens.size() < 2) return std::nullopt;  // the same as reading order
  auto now = std::find(pens.begin(), pens.end(), PenOf(start));
  if (now != pens.end()) std::rotate(pens.begin(), now, now + 1);
  if (cursorPen) {
    auto last = std::find(pens.begin(), pens.end(), *cursorPen);
    if (last != pens.end()) std::rotate(last, last + 1, pens.end());
  }
  return pens;
}

void PaintByColorPair(const Job& job, Paint& p, const std::vector<Pen>& pens) {
  for (Pen pen : pens) {
    PaintCells(job, p, [&](int row, int col) {
      return PenOf(WantAt(job, row, col)) == pen && Differs(job, p.shown, row, col);
    });
  }
}

// What painting cells changes in the shown state: the cursor, the pen and
// the cells of the rows looked at. Kept so that the other order can start
// from the same state, and the better result be put back.
struct Snapshot {
  int cursorRow = 0;
  int cursorCol = 0;
  int fg = kUnknownColor;
  int bg = kUnknownColor;
  std::vector<Cell> rows;
};

Snapshot Take(const Job& job, const ShownState& s) {
  Snapshot snap{s.cursorRow, s.cursorCol, s.fg, s.bg, {}};
  for (int row = job.top; row <= job.bottom; ++row) {
    if (job.look[row - 1].first == 0) continue;
    auto from = s.cells.begin() + Index(row, 1);
    snap.rows.insert(snap.rows.end(), from, from + kScreenCols);
  }
  return snap;
}

void Restore(const Job& job, const Snapshot& snap, ShownState& s) {
  s.cursorRow = snap.cursorRow;
  s.cursorCol = snap.cursorCol;
  s.fg = snap.fg;
  s.bg = snap.bg;
  auto from = snap.rows.begin();
  for (int row = job.top; row <= job.bottom; ++row) {
    if (job.look[row - 1].first == 0) continue;
    std::copy(from, from + kScreenCols, s.cells.begin() + Index(row, 1));
    from += kScreenCols;
  }
}

// The colours of most blank cells of the visible page, if it has any.
std::optional<Pen> MostCommonBlank(const Job& job) {
  std::array<int, 256> counts{};
  for (int row = job.top; row <= job.bottom; ++row) {
    for (int col = job.left; col <= job.right; ++col) {
      Cell cell = WantAt(job, row, col);
      if (cell.ch == ' ') ++counts[(cell.fg & 15) * 16 + (cell.bg & 15)];
    }
  }
  auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return std::nullopt;
  int pair = static_cast<int>(most - counts.begin());
  return Pen{pair / 16, pair % 16};
}

// Nothing is known about the terminal: hide the cursor and clear it all.
void StartFullRepaint(const Job& job, Paint& p) {
  ShownState& s = p.shown;
  s.valid = true;
  s.cells.fill(kUnknownCell);
  s.cursorRow = 0;
  s.cursorCol = 0;
  s.shapeTop = -1;
  s.shapeBottom = -1;
  AppendCursorVisible(p.out, false);
  s.visible = 0;
  bool pageCoversTerminal = s.rows <= kScreenRows && s.cols <= kScreenCols;
  std::optional<Pen> fill;
  if (job.caps.backgroundColorErase && pageCoversTerminal) fill = MostCommonBlank(job);
  if (fill && !CanErase(job, *fill)) fill.reset();
  if (fill) {
    AppendResetThenColors(p.out, fill->fg, fill->bg, job.caps.colors);
    s.fg = fill->fg;
    s.bg = fill->bg;
  } else {
    AppendResetColors(p.out);
    // Without colour the reset is a known state: plain, not reversed.
    bool plain = job.caps.colors == ColorMode::None;
    s.fg = plain ? 0 : kUnknownColor;
    s.bg = plain ? 0 : kUnknownColor;
  }
  AppendEraseScreen(p.out);
  if (!fill) return;
  Cell blank{' ', static_cast<std::uint8_t>(fill->fg), static_cast<std::uint8_t>(fill->bg)};
  for (int row = job.top; row <= job.bottom; ++row) {
    for (int col = job.left; col <= job.right; ++col) s.cells[Index(row, col)] = blank;
  }
}

// Part 4: colours for the cell under the cursor, then shape, position and
// visibility. A cursor outside what the terminal shows stays hidden.
void PlaceCursor(const Job& job, Paint& p, bool cursorShown) {
  const ScreenModel& want = job.want;
  if (!cursorShown) {
    if (p.shown.visible != 0) AppendCursorVisible(p.out, false);
    p.shown.visible = 0;
    return;
  }
  SetPen(job, p, PenOf(WantAt(job, want.cursorRow, want.cursorCol)));
  CursorKind kind = CursorKindOf(want.cursorTop, want.cursorBottom);
  if (p.shown.shapeTop < 0 || CursorKindOf(p.shown.shapeTop, p.shown.shapeBottom) != kind) {
    AppendCursorShape(p.out, kind, job.caps.linuxConsole);
    p.shown.shapeTop = want.cursorTop;
    p.shown.shapeBottom = want.cursorBottom;
  }
  MoveTo(job, p, want.cursorRow, want.cursorCol);
  if (p.shown.visible != 1) AppendCursorVisible(p.out, true);
  p.shown.visible = 1;
}

// Renders `want` looking at the cells of `look` only (all of them for a
// full repaint).
void Render(const ScreenModel& want, const std::array<Span, kScreenRows>& look, ShownState& shown,
            const TerminalCaps& caps, std::string& out) {
  int top = std::clamp(shown.top, 1, kScreenRows);
  int left = std::clamp(shown.left, 1, kScreenCols);
  Job job{want,
          caps,
          top,
          left,
          std::min(top + std::max(shown.rows, 0) - 1, kScreenRows),
          std::min(left + std::max(shown.cols, 0) - 1, kScreenCols),
          look};
  if (!shown.valid) job.look.fill({1, static_cast<std::uint8_t>(kScreenCols)});
  bool cursorShown = want.cursorVisible && want.cursorRow >= job.top && want.cursorRow <= job.bottom &&
                     want.cursorCol >= job.left && want.cursorCol <= job.right;
  std::optional<Pen> cursorPen;
  if (cursorShown) cursorPen = PenOf(WantAt(job, want.cursorRow, want.cursorCol));

  // Part 1, then both orders of part 2 from the same start, each painted
  // into `shown` in place.
  Paint p{shown, {}};
  if (!shown.valid) StartFullRepaint(job, p);
  const std::size_t startSize = p.out.size();
  const bool visibleAtStart = shown.visible != 0;
  std::optional<std::vector<Pen>> passes = ColorPasses(job, shown, cursorPen);
  Snapshot start;
  if (passes) start = Take(job, shown);
  PaintInReadingOrder(job, p);
  if (passes) {
    Snapshot reading = Take(job, shown);
    std::string readingOut = std::move(p.out);
    Restore(job, start, shown);
    p.out.assign(readingOut, 0, startSize);
    PaintByColorPair(job, p, *passes);
    if (p.out.size() >= readingOut.size()) {
      Restore(job, reading, shown);
      p.out = std::move(readingOut);
    }
  }

  // A visible cursor is hidden first when it must end hidden or the update
  // is long.
  std::size_t cellBytes = p.out.size() - startSize;
  if (visibleAtStart && (!cursorShown || cellBytes > kHideCursorAbove)) {
    std::string hide;
    AppendCursorVisible(hide, false);
    p.out.insert(startSize, hide);
    shown.visible = 0;
  }

  // Part 3: the bells, one per Beep up to a few.
  if (want.bellCount > shown.bellCount) {
    unsigned long rings = std::min<unsigned long>(want.bellCount - shown.bellCount, kMaxBellsPerRender);
    p.out.append(rings, '\a');
  }
  shown.bellCount = want.bellCount;

  PlaceCursor(job, p, cursorShown);
  out += p.out;
}

}  // namespace

void RenderDiff(const ScreenModel& want, ShownState& shown, const TerminalCaps& caps,
                std::string& out) {
  std::array<Span, kScreenRows> all;
  all.fill({1, static_cast<std::uint8_t>(kScreenCols)});
  Render(want, all, shown, caps, out);
}

void RenderChanges(ScreenModel& want, ShownState& shown, const TerminalCaps& caps,
                   std::string& out) {
  Render(want, want.changed, shown, caps, out);
  ForgetTouched(want);
}

void RenderWindow(ScreenModel& want, ShownState& shown, const TerminalCaps& caps, std::string& out) {
  if (PlaceWindow(want, shown)) MarkAllTouched(want);
  RenderChanges(want, shown, caps, out);
}

}  // namespace morvane::detail
