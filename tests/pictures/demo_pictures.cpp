// SPDX-License-Identifier: MIT
// Draws the README's pictures: the demo's help page, a results page, the
// page in the UTF-8 text mode with text of several scripts typed in, and a
// form morvane-form laid out for a shell script, as SVG from the cells of
// the terminal emulator each ran on.
//
// Usage: morvane-pictures [folder]   (default: docs)
#include "cp437_glyphs.h"
#include "vterm_harness.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace morvane::harness;

// The PC's text-mode palette.
const char* const kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                  "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                  "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;

const char* Colour(int pc, int fallback) { return kPalette[pc >= 0 && pc < 16 ? pc : fallback]; }

void AppendEscaped(std::string& out, std::uint32_t ch) {
  switch (ch) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    default: out += Utf8(ch);
  }
}

// libvterm's mark for the right half of a wide character.
constexpr std::uint32_t kRightHalf = 0xFFFFFFFF;

bool IsWide(const Pty& pty, int row, int col) {
  return col < pty.cols && CellAt(pty, row, col + 1).ch == kRightHalf;
}

std::string TextElement(int x, int y, int cells, int fg, const std::string& text) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" textLength=\"" +
         std::to_string(cells * kCellWidth) +
         "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\" fill=\"" + Colour(fg, 7) +
         "\">" + text + "</text>\n";
}

// One rectangle per run of a background colour, one text element per run of
// a foreground colour (a wide character on its own, over its two cells), and
// the cursor as the terminal shows it.
std::string ScreenSvg(const Pty& pty, int rows, int cols) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(cols * kCellWidth) + "\" height=\"" +
                    std::to_string(rows * kCellHeight) +
                    "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\">\n";
  for (int row = 1; row <= rows; ++row) {
    int y = (row - 1) * kCellHeight;
    for (int col = 1; col <= cols;) {
      int bg = CellAt(pty, row, col).bg;
      int end = col;
      while (end <= cols && CellAt(pty, row, end).bg == bg) ++end;
      svg += "<rect x=\"" + std::to_string((col - 1) * kCellWidth) + "\" y=\"" + std::to_string(y) +
             "\" width=\"" + std::to_string((end - col) * kCellWidth) + "\" height=\"" +
             std::to_string(kCellHeight) + "\" fill=\"" + Colour(bg, 0) + "\"/>\n";
      col = end;
    }
    for (int col = 1; col <= cols;) {
      int fg = CellAt(pty, row, col).fg;
      int x = (col - 1) * kCellWidth;
      if (IsWide(pty, row, col)) {
        std::string text;
        AppendEscaped(text, CellAt(pty, row, col).ch);
        svg += TextElement(x, y + kCellHeight - 5, 2, fg, text);
        col += 2;
        continue;
      }
      int end = col;
      std::string text;
      bool blank = true;
      while (end <= cols && CellAt(pty, row, end).fg == fg && !IsWide(pty, row, end)) {
        std::uint32_t ch = CellAt(pty, row, end).ch;
        blank = blank && ch == ' ';
        AppendEscaped(text, ch);
        ++end;
      }
      if (!blank) svg += TextElement(x, y + kCellHeight - 5, end - col, fg, text);
      col = end;
    }
  }
  if (pty.cursorVisible) {
    bool underline = pty.cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE;
    int height = underline ? 3 : kCellHeight;
    int fg = CellAt(pty, CursorRow(pty), CursorCol(pty)).fg;
    svg += "<rect x=\"" + std::to_string((CursorCol(pty) - 1) * kCellWidth) + "\" y=\"" +
           std::to_string(CursorRow(pty) * kCellHeight - height) + "\" width=\"" +
           std::to_string(kCellWidth) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           Colour(fg, 7) + "\" opacity=\"0.8\"/>\n";
  }
  return svg + "</svg>\n";
}

bool Save(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "docs";
  Pty pty;
  std::string error;
  if (!StartProgram(pty, {MORVANE_DEMO}, {}, &error)) {
    std::fprintf(stderr, "morvane-pictures: %s\n", error.c_str());
    return 1;
  }
  bool ok = WaitForText(pty, 1, 20, "`MORVANE' Input Editor for QuickBASIC") && WaitQuiet(pty);
  ok = ok && Save(folder + "/demo-help-page.svg", ScreenSvg(pty, 25, 80));

  // A short session: digits, a name, a number, a changed credit line.
  TypeText(pty, "1987");
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "Jo Sample, Elm St");
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "-12.5");
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "OK");
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ok = ok && WaitForText(pty, 25, 3, "Press any key to continue....") && WaitQuiet(pty);
  ok = ok && Save(folder + "/demo-results-page.svg", ScreenSvg(pty, 25, 80));
  TypeText(pty, " ");
  WaitExit(pty);
  ClosePty(pty);

  // The UTF-8 mode: names and places in several scripts, a wide one among
  // them, typed into four fields; the cursor waits in the last.
  Pty utf8;
  ok = ok && StartProgram(utf8, {MORVANE_DEMO, "--utf8"}, {}, &error) &&
       WaitForText(utf8, 1, 20, "`MORVANE' Input Editor for QuickBASIC") && WaitQuiet(utf8);
  if (ok) {
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeText(utf8, "José Müller, Łódź");
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeText(utf8, "Ελένη");
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeText(utf8, "Москва · 서울 · 東京 · Zürich");
    TypeKey(utf8, VTERM_KEY_DOWN);
    TypeText(utf8, "日本語 ok");
    ok = WaitForText(utf8, 17, 5, "日") && WaitQuiet(utf8);
    ok = ok && Save(folder + "/demo-utf8-page.svg", ScreenSvg(utf8, 25, 80));
    TypeKey(utf8, VTERM_KEY_ESCAPE);
    WaitForText(utf8, 25, 3, "Press any key to continue....");
    TypeText(utf8, " ");
    WaitExit(utf8);
  }
  ClosePty(utf8);

  // morvane-form's layout: a title, labels right-aligned left of the
  // fields, a template, a hidden field; a refused --match on the message
  // line, the key hint below it.
  Pty form;
  PtyOptions formOptions;
  formOptions.stdinIsTty = false;
  formOptions.stdoutIsTty = false;
  formOptions.extraEnv = {"LC_ALL=C.UTF-8"};
  ok = ok && StartProgram(form,
                          {MORVANE_FORM, "--title", "New account", "--field", "login", "16", "Login",
                           "--match", "login", "^[a-z][a-z0-9]*$", "Lower-case letters and digits only",
                           "--field", "name", "30", "Full name", "--field", "born", "10", "Date of birth",
                           "--template", "born", "99/99/9999", "--field", "pin", "6", "PIN", "--hidden",
                           "pin"},
                          formOptions, &error) &&
       WaitForText(form, 25, 1, "Enter: next field") && WaitQuiet(form);
  if (ok) {
    TypeText(form, "ada");
    TypeKey(form, VTERM_KEY_ENTER);
    TypeText(form, "Ada Lovelace");
    TypeKey(form, VTERM_KEY_ENTER);
    TypeText(form, "10121815");
    TypeKey(form, VTERM_KEY_ENTER);
    TypeText(form, "s3cr");
    TypeKey(form, VTERM_KEY_UP);
    TypeKey(form, VTERM_KEY_UP);
    TypeKey(form, VTERM_KEY_UP);
    TypeKey(form, VTERM_KEY_HOME);
    TypeText(form, "Ada");
    TypeKey(form, FunctionKey(10), VTERM_MOD_CTRL);  // finishing checks "Ada" and refuses it
    ok = WaitForText(form, 24, 3, "Lower-case letters and digits only") && WaitQuiet(form);
    ok = ok && Save(folder + "/form-page.svg", ScreenSvg(form, 25, 80));
    TypeKey(form, VTERM_KEY_ESCAPE);
    WaitExit(form);
  }
  ClosePty(form);
  if (!ok) {
    std::fprintf(stderr, "morvane-pictures: the demo or the form did not show its pages\n");
    return 1;
  }
  std::printf("wrote %s/demo-help-page.svg, %s/demo-results-page.svg, %s/demo-utf8-page.svg and %s/form-page.svg\n",
              folder.c_str(), folder.c_str(), folder.c_str(), folder.c_str());
  return 0;
}
