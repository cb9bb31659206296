// SPDX-License-Identifier: MIT
// Builders for the escape sequences listed in ansi_codes.h.
#include "console/vt/ansi_codes.h"

#include <array>

namespace morvane::detail {

namespace {

constexpr char kCsi[] = "\x1b[";

// PC colour numbers put blue in bit 0 and red in bit 2; ANSI the other way
// round. This table is the only place where the two orders meet.
constexpr std::array<int, 8> kAnsiFromPc = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundCode(int pc) {
  int ansi = kAnsiFromPc[pc & 7];
  return (pc & 8) ? 90 + ansi : 30 + ansi;
}

int BackgroundCode(int pc) {
  int ansi = kAnsiFromPc[pc & 7];
  return (pc & 8) ? 100 + ansi : 40 + ansi;
}

// The PC's colours as its VGA text mode shows them, in PC order.
constexpr std::array<std::array<int, 3>, 16> kVgaRgb = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

void AppendParam(std::string& params, int value) {
  if (!params.empty()) params += ';';
  params += std::to_string(value);
}

// One colour's SGR parameters: a palette number, or 38;2;r;g;b (48 for
// the background) with PC colours.
void AppendColorParams(std::string& params, int pc, bool foreground, ColorMode mode) {
  if (mode == ColorMode::Rgb) {
    AppendParam(params, foreground ? 38 : 48);
    AppendParam(params, 2);
    for (int part : kVgaRgb[pc & 15]) AppendParam(params, part);
    return;
  }
  AppendParam(params, foreground ? ForegroundCode(pc) : BackgroundCode(pc));
}

// CSI, the count (left out when it is 1, the default), the final byte.
void AppendCounted(std::string& out, int count, char final) {
  out += kCsi;
  if (count != 1) out += std::to_string(count);
  out += final;
}

void AppendPosition(std::string& out, int row, int col) {
  out += kCsi;
  if (row != 1 || col != 1) out += std::to_string(row);
  if (col != 1) {
    out += ';';
    out += std::to_string(col);
  }
  out += 'H';
}

}  // namespace

CursorKind CursorKindOf(int top, int /*bottom*/) {
  return top >= 5 ? CursorKind::Underline : CursorKind::Block;
}

void AppendColorChange(std::string& out, int fromFg, int fromBg, int toFg, int toBg,
                       bool linuxConsole, ColorMode mode) {
  std::string params;
  if (mode == ColorMode::None) {
    if (toFg != fromFg) AppendParam(params, toFg ? 7 : 27);
  } else {
    if (toFg != fromFg) {
      // The Linux console shows 90-97 as bold plus 30-37, and a later 30-37
      // keeps the bold: leaving a bright colour needs normal intensity too.
      if (linuxConsole && mode == ColorMode::Palette && fromFg >= 8 && toFg < 8) AppendParam(params, 22);
      AppendColorParams(params, toFg, true, mode);
    }
    if (toBg != fromBg) AppendColorParams(params, toBg, false, mode);
  }
  if (params.empty()) return;
  out += kCsi;
  out += params;
  out += 'm';
}

void AppendCursorMove(std::string& out, int fromRow, int fromCol, int toRow, int toCol) {
  if (fromRow == toRow && fromCol == toCol) return;
  std::string best;
  AppendPosition(best, toRow, toCol);
  if (fromRow > 0 && fromCol > 0) {
    std::string other;
    auto consider = [&] {
      if (other.size() < best.size()) best = other;
      other.clear();
    };
    if (fromRow == toRow) {
      AppendCounted(other, toCol > fromCol ? toCol - fromCol : fromCol - toCol,
                    toCol > fromCol ? 'C' : 'D');
      consider();
      AppendCounted(other, toCol, 'G');
      consider();
    } else if (fromCol == toCol) {
      AppendCounted(other, toRow > fromRow ? toRow - fromRow : fromRow - toRow,
                    toRow > fromRow ? 'B' : 'A');
      consider();
    }
  }
  out += best;
}

void AppendEraseChars(std::string& out, int count) { AppendCounted(out, count, 'X'); }

void AppendEraseLineEnd(std::string& out) {
  out += kCsi;
  out += 'K';
}

void AppendEraseScreen(std::string& out) {
  out += kCsi;
  out += "2J";
}

void AppendResetColors(std::string& out) {
  out += kCsi;
  out += "0m";
}

void AppendResetThenColors(std::string& out, int fg, int bg, ColorMode mode) {
  std::string params = "0";
  if (mode == ColorMode::None) {
    if (fg) AppendParam(params, 7);
  } else {
    AppendColorParams(params, fg, true, mode);
    AppendColorParams(params, bg, false, mode);
  }
  out += kCsi;
  out += params;
  out += 'm';
}

void AppendCursorVisible(std::string& out, bool visible) {
  out += kCsi;
  out += visible ? "?25h" : "?25l";
}

void AppendCursorShape(std::string& out, CursorKind kind, bool linuxConsole) {
  out += kCsi;
  if (linuxConsole) {
    out += kind == CursorKind::Underline ? "?2c" : "?4c";
  } else {
    out += kind == CursorKind::Underline ? "4 q" : "2 q";
  }
}

}  // namespace morvane::detail
