// SPDX-License-Identifier: MIT
// What the console writes as the environment asks: the demo's help page in
// the PC's own colours, in the terminal's palette and without colour; the
// console host's glyphs in an 8-bit locale.
#include "demo_support.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

// `options` with the variable of `assignment` ("NAME=value") set to it.
PtyOptions With(PtyOptions options, const std::vector<std::string>& assignments) {
  for (const std::string& assignment : assignments) {
    std::string name = assignment.substr(0, assignment.find('=') + 1);
    auto& env = options.extraEnv;
    env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
              env.end());
    env.push_back(assignment);
  }
  return options;
}

VTermScreenCell RawCell(const Pty& pty, int row, int col) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(pty.screen, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

constexpr std::array<std::uint32_t, 16> kVga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// -1 when `c` is not an RGB colour.
long Rgb(const VTermColor& c) {
  if (!VTERM_COLOR_IS_RGB(&c)) return -1;
  return (long{c.rgb.red} << 16) | (long{c.rgb.green} << 8) | c.rgb.blue;
}

enum class Paint { PcColours, Palette, NoColour };

// Every cell of the help page in the colours `paint` says.
::testing::AssertionResult PaintedAs(const Pty& pty, const ExpectedScreen& want, Paint paint) {
  int wrong = 0;
  std::string first;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const ExpectedCell& e = want[row - 1][col - 1];
      VTermScreenCell got = RawCell(pty, row, col);
      bool ok = (got.chars[0] == 0 ? ' ' : got.chars[0]) == static_cast<std::uint32_t>(e.ch);
      switch (paint) {
        case Paint::PcColours:
          ok = ok && Rgb(got.fg) == long{kVga[e.fg]} && Rgb(got.bg) == long{kVga[e.bg]} && !got.attrs.reverse;
          break;
        case Paint::Palette: {
          ScreenCell cell = CellAt(pty, row, col);
          ok = ok && cell.fg == e.fg && cell.bg == e.bg && !got.attrs.reverse;
          break;
        }
        case Paint::NoColour: {
          bool field = e.fg != kPageFg || e.bg != kPageBg;
          ok = ok && VTERM_COLOR_IS_DEFAULT_FG(&got.fg) && VTERM_COLOR_IS_DEFAULT_BG(&got.bg) &&
               bool(got.attrs.reverse) == field;
          break;
        }
      }
      if (!ok && wrong++ == 0) first = "row " + std::to_string(row) + " col " + std::to_string(col);
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " cells wrong, the first at " << first << "\n"
                                       << ScreenDump(pty);
}

struct OutputTest : E2eTest {};

TEST_F(OutputTest, HelpPageInEachColourMode) {
  struct Case {
    std::vector<std::string> env;
    Paint paint;
  } cases[] = {
      {{"COLORTERM=truecolor"}, Paint::PcColours},
      {{"COLORTERM=24bit"}, Paint::PcColours},
      {{}, Paint::Palette},
      {{"COLORTERM=truecolor", "MORVANE_COLORS=palette"}, Paint::Palette},
      {{"MORVANE_COLORS=pc"}, Paint::PcColours},
      {{"NO_COLOR=1", "COLORTERM=truecolor"}, Paint::NoColour},
      {{"NO_COLOR=1", "MORVANE_COLORS=pc"}, Paint::PcColours},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& e : c.env) name += e + " ";
    SCOPED_TRACE(name);
    ClosePty(pty);
    pty = Pty{};
    ASSERT_TRUE(StartDemo(pty, With(TestOptions(), c.env)));
    EXPECT_TRUE(PaintedAs(pty, HelpPage(CreditTextShown(pty)), c.paint));
    // Typing in a field still costs one byte.
    std::size_t before = pty.log.size();
    TypeText(pty, "1");
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorCol(p) == 45; }));
    WaitQuiet(pty, 50);
    EXPECT_EQ(pty.log.substr(before), "1");
  }
}

// The bytes a program wrote outside its CSI sequences: none may be a C0 or
// C1 control (BEL aside).
std::string ControlByteIn(const std::string& log) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    auto b = static_cast<unsigned char>(log[i]);
    if (b == 0x1B && i + 1 < log.size() && log[i + 1] == '[') {
      for (i += 2; i < log.size() && (log[i] < 0x40 || log[i] > 0x7E); ++i) {
      }
      continue;
    }
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) {
      if (b != 0x07 && b != '\n') return "byte " + std::to_string(b) + " at " + std::to_string(i);
    }
  }
  return {};
}

// The log as an ISO-8859-1 terminal reads it, shown by libvterm: row `row`
// as code points.
std::vector<std::uint32_t> Latin1Row(const std::string& log, int row) {
  std::string utf8;
  for (unsigned char b : log) {
    if (b < 0x80) {
      utf8 += static_cast<char>(b);
    } else {
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, utf8.data(), utf8.size());
  std::vector<std::uint32_t> cells;
  for (int col = 0; col < 80; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col}, &cell);
    cells.push_back(cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  vterm_free(vt);
  return cells;
}

// A private copy of the en_US.ISO-8859-1 locale in the build tree, made
// once; empty when localedef (Debian's `locales`) cannot make it.
std::string Latin1LocaleDir() {
  static const std::string dir = [] {
    std::filesystem::path path = MORVANE_TEST_LOCALE_DIR;
    if (std::filesystem::exists(path / "en_US.ISO-8859-1" / "LC_CTYPE")) return path.string();
    std::filesystem::create_directories(path);
    std::string command =
        "localedef -i en_US -f ISO-8859-1 '" + (path / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? path.string() : std::string();
  }();
  return dir;
}

// The console host's page holds all 256 codes on rows 20-23. In an 8-bit
// locale each goes out as one printable byte: Latin-1's own letters and
// signs, look-alikes for the lines, blocks and symbols it lacks.
TEST_F(OutputTest, Latin1LocaleGetsNoControlByte) {
  struct Case {
    const char* what;
    bool installed;  // the locale exists (else only its name says the set)
  } cases[] = {{"installed locale", true}, {"locale named only", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> env = {"LC_ALL=en_US.ISO-8859-1"};
    if (c.installed) {
      if (Latin1LocaleDir().empty()) {
        ADD_FAILURE() << "localedef could not make en_US.ISO-8859-1 (Debian package `locales`)";
        continue;
      }
      env.push_back("LOCPATH=" + Latin1LocaleDir());
    }
    ClosePty(pty);
    pty = Pty{};
    ASSERT_NO_FATAL_FAILURE(Start(MORVANE_CONSOLE_HOST, With(TestOptions(), env)));
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible && CursorRow(p) == 3; }));
    WaitQuiet(pty, 100);
    EXPECT_EQ(ControlByteIn(pty.log), "");
    auto glyph = [&](int code) { return Latin1Row(pty.log, 20 + code / 80)[static_cast<std::size_t>(code % 80)]; };
    struct Glyph {
      int code;
      std::uint32_t shown;
    } glyphs[] = {{'A', 'A'},   {0x82, 0xE9}, {0x99, 0xD6}, {0x14, 0xB6}, {0xF8, 0xB0}, {0xE1, 0xDF},
                  {0xC4, '-'},  {0xB3, '|'},  {0xC9, '+'},  {0xCD, '='},  {0xDB, '#'},  {0xB1, '#'},
                  {0x01, 'o'},  {0x1A, '>'},  {0xE3, 'p'},  {0x7F, '^'}};
    for (const Glyph& g : glyphs) EXPECT_EQ(glyph(g.code), g.shown) << "code " << g.code;
    for (int code = 1; code < 256; ++code) {
      EXPECT_NE(glyph(code), 0xFFFDu) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace morvane::e2e
