// SPDX-License-Identifier: MIT
// The console end to end: the test host (console_host.cpp) on a
// pseudo-terminal, libvterm standing in for the user's terminal.
#include "cp437_glyphs.h"
#include "e2e_support.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

namespace morvane::e2e {
namespace {

// These two must match the constants of the same name in console_host.cpp, which paint the page.
// They are declared separately there, so a change on one side alone makes every check of the
// page's colours fail.
constexpr int kPageFg = 0;
constexpr int kPageBg = 7;

struct ConsoleHostTest : E2eTest {
  // Returns once the page is complete. The host makes the cursor visible in the last call of its
  // drawing, so row 1 alone is not enough, and the quiet time lets the remaining output arrive
  // before a test marks a position in the log. An ASSERT leaves only the function it stands in, so
  // callers wrap this one in ASSERT_NO_FATAL_FAILURE to stop as well.
  void StartHost(const PtyOptions& options = TestOptions()) {
    ASSERT_NO_FATAL_FAILURE(Start(MORVANE_CONSOLE_HOST, options));
    ASSERT_TRUE(WaitForText(pty, 1, 1, "console host")) << ScreenDump(pty);
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible; }));
    WaitQuiet(pty, 100);
  }

  // Waits for row 24 to echo key number `count` with `codes`.
  ::testing::AssertionResult Echoed(int count, const std::string& codes) {
    // The count is the host's own: it starts at 1 and grows with each key string read, including
    // action keys, which leave row 24 as it was. A test that types "c" and then a key must
    // therefore expect that key as number 2.
    std::string want = "key " + std::to_string(count) + ":" + codes;
    // The added space ends the last number. Without it " 8" would also match a row that shows "
    // 83". The host pads the row to 80 columns, so the space is there even after the last code.
    if (WaitForText(pty, 24, 1, want + " ")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row 24 shows \"" << RowText(pty, 24) << "\", expected \""
                                         << want << "\"";
  }
};

// Rows 20-23 hold codes 0-255, 80 to a row.
int GlyphRow(int code) { return 20 + code / 80; }
// Code 200 is at row 20 + 200 / 80 = 22, column 1 + 200 % 80 = 41; the last one, 255, is at row
// 23, column 16. The host places its glyphs with the same arithmetic.
int GlyphCol(int code) { return 1 + code % 80; }

TEST_F(ConsoleHostTest, PageShowsEveryColourAndEveryGlyph) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  EXPECT_TRUE(ShowsText(pty, 1, 1, "console host", 7, 1));
  // The title takes columns 1-12, so 68 blanks reach exactly to column 80 and show that its blue
  // background ends with the text.
  EXPECT_TRUE(ShowsText(pty, 1, 13, std::string(68, ' '), kPageFg, kPageBg));
  for (int n = 0; n < 16; ++n) {
    // The colours run in opposite directions, 0 on 15 up to 15 on 0. As n never equals 15 - n, no
    // cell has the same text and background colour, and each of the 16 colours is seen once in
    // either role.
    EXPECT_TRUE(ShowsText(pty, 2, n + 1, std::string(1, "0123456789ABCDEF"[n]), n, 15 - n)) << "colour " << n;
  }
  for (int row = 3; row <= 19; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "row %02d", row);
    EXPECT_TRUE(ShowsText(pty, row, 1, label, kPageFg, kPageBg));
    EXPECT_TRUE(ShowsText(pty, row, 80, "|", kPageFg, kPageBg));
  }
  for (int code = 0; code < 256; ++code) {
    ScreenCell cell = CellAt(pty, GlyphRow(code), GlyphCol(code));
    EXPECT_EQ(cell.ch, GlyphOf(static_cast<unsigned char>(code))) << "code " << code;
    EXPECT_EQ(cell.fg, 15) << "code " << code;
    EXPECT_EQ(cell.bg, 0) << "code " << code;
  }
  EXPECT_TRUE(ShowsText(pty, 25, 1, "last row", kPageFg, kPageBg));
  EXPECT_TRUE(ShowsText(pty, 25, 80, "#", kPageFg, kPageBg));
  EXPECT_EQ(pty.scrolledLines, 0u) << "the bottom-right cell must not scroll the screen";
  // The codes include 7, 10 and 27, which a terminal would obey as bell, line feed and escape if
  // they were sent as raw bytes. The log is searched because such a byte could leave no mark on
  // the final screen.
  EXPECT_EQ(FindForeignControl(pty.log), "") << "the page's 256 codes must go out as glyphs only";
}

TEST_F(ConsoleHostTest, CursorPositionVisibilityAndShape) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  EXPECT_EQ(CursorRow(pty), 3);
  EXPECT_EQ(CursorCol(pty), 10);
  EXPECT_TRUE(pty.cursorVisible);
  // The starting shape is remembered instead of being named, and blink is part of the pair, so a
  // change in either of the two counts as a different look.
  auto thinShape = std::make_pair(pty.cursorShape, pty.cursorBlink);

  TypeBytes(pty, "i");
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return std::make_pair(p.cursorShape, p.cursorBlink) != thinShape; }))
      << "the insert shape (lines 4-7) must look different from the thin one (6-7)";
  auto halfShape = std::make_pair(pty.cursorShape, pty.cursorBlink);
  TypeBytes(pty, "o");
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return std::make_pair(p.cursorShape, p.cursorBlink) == thinShape; }));
  // The second "i" must bring back the very shape the first one gave, which shows that the shape
  // depends on the request and not on how many changes came before.
  TypeBytes(pty, "i");
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return std::make_pair(p.cursorShape, p.cursorBlink) == halfShape; }));

  TypeBytes(pty, "h");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return !p.cursorVisible; }));
  // The host hides and shows the cursor with Locate calls that carry no row and no column, so the
  // position checked below must come through both of them unchanged.
  TypeBytes(pty, "v");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible; }));
  EXPECT_EQ(CursorRow(pty), 3) << "showing the cursor leaves it where it was";
  EXPECT_EQ(CursorCol(pty), 10);

  TypeBytes(pty, "m");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 10 && CursorCol(p) == 30; }))
      << "cursor at " << CursorRow(pty) << "," << CursorCol(pty);
}

TEST_F(ConsoleHostTest, BellRingsAndTheCursorStays) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  TypeBytes(pty, "b");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 1; }));
  // The bell may be counted before the rest of the output has come in, so the cursor is looked at
  // only when nothing more arrives.
  WaitQuiet(pty, 100);
  EXPECT_EQ(CursorRow(pty), 3);
  EXPECT_EQ(CursorCol(pty), 10);
}

// What a host draws while it works reaches the terminal when it asks,
// long before the next key read.
TEST_F(ConsoleHostTest, UpdateScreenShowsProgressWhileTheHostWorks) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  TypeBytes(pty, "W");
  // The limit of 1500 ms is half of the host's 3 seconds of work. Text that came out only with the
  // next key read would miss it.
  EXPECT_TRUE(WaitForText(pty, 12, 40, "working", 1500)) << ScreenDump(pty);
}

// Keys as an xterm sends them, through libvterm's encoder, arrive as the PC
// key strings; the host echoes their codes.
TEST_F(ConsoleHostTest, KeysArriveAsPcKeyStrings) {
  struct Case {
    const char* name;
    std::function<void(Pty&)> type;
    // Decimal codes as the host prints them, each with a space in front. The leading 0 matters: "
    // 0 77" is the Right key, " 77" the letter M. A new case must not use a single character that
    // the host acts on, such as q or w, because those are never echoed.
    const char* codes;
  } cases[] = {
      {"Right", [](Pty& p) { TypeKey(p, VTERM_KEY_RIGHT); }, " 0 77"},
      {"letter M", [](Pty& p) { TypeChar(p, 'M'); }, " 77"},
      {"Enter", [](Pty& p) { TypeKey(p, VTERM_KEY_ENTER); }, " 13"},
      {"Backspace", [](Pty& p) { TypeKey(p, VTERM_KEY_BACKSPACE); }, " 8"},
      {"Esc", [](Pty& p) { TypeKey(p, VTERM_KEY_ESCAPE); }, " 27"},
      {"Del", [](Pty& p) { TypeKey(p, VTERM_KEY_DEL); }, " 0 83"},
      {"Ins", [](Pty& p) { TypeKey(p, VTERM_KEY_INS); }, " 0 82"},
      {"Home", [](Pty& p) { TypeKey(p, VTERM_KEY_HOME); }, " 0 71"},
      {"Ctrl-Home", [](Pty& p) { TypeKey(p, VTERM_KEY_HOME, VTERM_MOD_CTRL); }, " 0 119"},
      {"Ctrl-End", [](Pty& p) { TypeKey(p, VTERM_KEY_END, VTERM_MOD_CTRL); }, " 0 117"},
      {"PgDn", [](Pty& p) { TypeKey(p, VTERM_KEY_PAGEDOWN); }, " 0 81"},
      {"Ctrl-F3 (the same bytes as a position report)",
       [](Pty& p) { TypeKey(p, FunctionKey(3), VTERM_MOD_CTRL); }, " 0 96"},
      {"Ctrl-F4", [](Pty& p) { TypeKey(p, FunctionKey(4), VTERM_MOD_CTRL); }, " 0 97"},
      {"Ctrl-F5", [](Pty& p) { TypeKey(p, FunctionKey(5), VTERM_MOD_CTRL); }, " 0 98"},
      {"Ctrl-F10", [](Pty& p) { TypeKey(p, FunctionKey(10), VTERM_MOD_CTRL); }, " 0 103"},
      {"F1", [](Pty& p) { TypeKey(p, FunctionKey(1)); }, " 0 59"},
      {"Shift-Tab", [](Pty& p) { TypeKey(p, VTERM_KEY_TAB, VTERM_MOD_SHIFT); }, " 0 15"},
      {"Alt-R (must not be Esc then r)", [](Pty& p) { TypeChar(p, 'r', VTERM_MOD_ALT); }, " 0 19"},
      {"Ctrl-D", [](Pty& p) { TypeChar(p, 'd', VTERM_MOD_CTRL); }, " 4"},
      {"Ctrl-S (not eaten as XOFF)", [](Pty& p) { TypeChar(p, 's', VTERM_MOD_CTRL); }, " 19"},
      {"Ctrl-Q (not eaten as XON)", [](Pty& p) { TypeChar(p, 'q', VTERM_MOD_CTRL); }, " 17"},
      {"Ctrl-V (no literal-next)", [](Pty& p) { TypeChar(p, 'v', VTERM_MOD_CTRL); }, " 22"},
      {"Ctrl-Space (NUL)", [](Pty& p) { TypeChar(p, ' ', VTERM_MOD_CTRL); }, " 0 3"},
      {"e acute, UTF-8", [](Pty& p) { TypeChar(p, 0xE9); }, " 130"},
      {"Backspace as 0x08", [](Pty& p) { TypeBytes(p, "\b"); }, " 8"},
  };
  // One host serves all the cases, so the key number runs on through the table. A case that makes
  // no key, or two, also shifts the number for the cases after it; look at the first failure.
  ASSERT_NO_FATAL_FAILURE(StartHost());
  int count = 0;
  for (const Case& c : cases) {
    c.type(pty);
    EXPECT_TRUE(Echoed(++count, c.codes)) << c.name;
  }
}

// A terminal in a Latin-1 locale types "ü" as the one byte 0xFC: the PC
// mode's code 129, and in the UTF-8 mode the UTF-8 of ü; bytes that would
// be one character in UTF-8 are two characters there.
TEST_F(ConsoleHostTest, AnEightBitLocaleTypesItsOwnCharacters) {
  PtyOptions options = TestOptions();
  options.extraEnv.push_back("LC_ALL=de_DE.ISO-8859-1");
  ASSERT_NO_FATAL_FAILURE(StartHost(options));
  TypeBytes(pty, "\xfc");
  EXPECT_TRUE(Echoed(1, " 129"));
  TypeBytes(pty, "u");  // key 2: the UTF-8 mode, from the next read on
  // The mode key has to be handled before the next byte is sent, or that byte could still be read
  // in the old mode.
  WaitQuiet(pty, 200);
  TypeBytes(pty, "\xfc");
  EXPECT_TRUE(Echoed(3, " 195 188"));
  TypeBytes(pty, "\xc3\xa9");
  // The two bytes are keys 4 and 5, and only the second is checked: 0xA9 is U+00A9, in UTF-8 194
  // 169. Had they been joined into one character, key 5 would never come.
  EXPECT_TRUE(Echoed(5, " 194 169")) << "A-tilde, then the copyright sign";
  TypeBytes(pty, "\x1b[200~\xe9\x1b[201~");
  EXPECT_TRUE(Echoed(6, " 195 169")) << "a pasted e-acute";
}

TEST_F(ConsoleHostTest, OneChangedCellCostsAFewBytes) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  std::size_t pageBytes = pty.log.size();
  std::size_t most = 0;
  for (int flip = 0; flip < 4; ++flip) {
    // Marked before the key is typed, so the difference taken below holds all that one flip costs,
    // including the cursor's way back to row 3, column 10.
    std::size_t mark = pty.log.size();
    // The host's first flip writes B over a cell the page left blank, and from then on the letters
    // alternate. Each flip therefore changes the cell.
    const char* want = flip % 2 == 0 ? "B" : "A";
    TypeBytes(pty, "w");
    ASSERT_TRUE(WaitForText(pty, 12, 40, want));
    WaitQuiet(pty, 150);
    // The largest of the four is kept, so a single expensive update is enough to fail the limit.
    most = std::max(most, pty.log.size() - mark);
  }
  RecordProperty("bytes_per_one_cell_change", static_cast<int>(most));
  RecordProperty("bytes_of_the_whole_page", static_cast<int>(pageBytes));
  EXPECT_LE(most, 48u) << "one changed cell should cost a cursor move and the character, not a repaint";
}

// ---- Input over a slow link, and input the terminal makes up --------------

// Types `parts` one after another with `gapMs` between them, as a slow link
// delivers them.
void TypeWithGaps(Pty& pty, const std::vector<std::string>& parts, int gapMs) {
  // The gap is spent pumping instead of sleeping, so the host's output is still taken in
  // meanwhile. A gap follows the last part too.
  for (const std::string& part : parts) {
    TypeBytes(pty, part);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(gapMs);
    while (std::chrono::steady_clock::now() < end) Pump(pty, 5);
  }
}

// A key, paste marker or terminal string cut by a gap far longer than the
// Esc wait is still one key, marker or string; inside a paste nothing is a
// key, Ctrl-C included.
TEST_F(ConsoleHostTest, SplitKeysAndPasteMarkersWaitForTheirRest) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;
    // Pasted characters count as keys, the markers do not: in the case with the cut end marker, c,
    // d and the Enter after the paste make 3. The terminal strings end in a plain letter, so a
    // count of 1 with that letter's code shows that the whole string was swallowed.
    int keys;           // keys the parts make
    const char* codes;  // the last one's codes
  } cases[] = {
      {"Down cut after ESC [", {"\x1b[", "B"}, 1, " 0 80"},
      {"Ctrl-F10 cut in its parameters", {"\x1b[21;", "5~"}, 1, " 0 103"},
      {"paste start marker cut", {"\x1b[20", "0~e\r\x03f\x1b[201~", "\r"}, 3, " 13"},
      {"paste end marker cut", {"\x1b[200~cd\x1b[20", "1~", "\r"}, 3, " 13"},
      {"UTF-8 character cut", {"\xc3", "\xa9"}, 1, " 130"},
      {"OSC answer cut after its introducer", {"\x1b]", "11;rgb:0000/0000/0000\x1b\\g"}, 1, " 103"},
      {"DCS answer cut after its introducer", {"\x1bP", "1$r0 q\x1b\\j"}, 1, " 106"},
      {"APC answer cut after its introducer", {"\x1b_", "Gi=1;OK\x1b\\k"}, 1, " 107"},
      {"PM cut after its introducer", {"\x1b^", "pm\x1b\\l"}, 1, " 108"},
      {"SOS cut after its introducer", {"\x1bX", "sos\x1b\\n"}, 1, " 110"},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  int count = 0;
  for (const Case& c : cases) {
    TypeWithGaps(pty, c.parts, 80);
    count += c.keys;
    EXPECT_TRUE(Echoed(count, c.codes)) << c.name;
  }
  EXPECT_TRUE(pty.status.running) << DescribeStatus(pty.status);
}

TEST_F(ConsoleHostTest, APasteThatNeverEndsEndsAfterAQuietSecond) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  TypeBytes(pty, "\x1b[200~jk");
  ASSERT_TRUE(Echoed(2, " 107"));
  // The pause has to be longer than the quiet time that ends a paste. The keys typed after it show
  // that the paste state was left, although its end marker never came.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
  while (std::chrono::steady_clock::now() < end) Pump(pty, 20);
  TypeBytes(pty, "\r");
  EXPECT_TRUE(Echoed(3, " 13")) << "Enter acts again once the paste has gone quiet";
  TypeBytes(pty, "\x03");
  ASSERT_TRUE(WaitExit(pty)) << "Ctrl-C interrupts again";
  EXPECT_TRUE(EndedWith(pty, "signal 2"));
}

// ESCDELAY sets the lone-Esc wait, as for ncurses programs; a value that is
// no number of milliseconds is ignored.
TEST_F(ConsoleHostTest, EscDelayFromTheEnvironment) {
  // Both cases send the same bytes with the same 100 ms between them. With a wait of 400 ms the z
  // still belongs to the ESC and makes one key. In the other case the default wait has run out by
  // then, so Esc is key 1 and z is key 2.
  struct Case {
    const char* escDelay;
    int keys;
    const char* codes;
  } cases[] = {
      {"ESCDELAY=400", 1, " 0 44"},  // ESC, 100 ms, z: still Alt-Z
      {"ESCDELAY=0.4", 2, " 122"},   // ignored: Esc, then z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escDelay);
    // The fixture has a single pty, so the earlier host is closed and its state replaced before
    // the next start. Otherwise the old log, counters and exit status would carry over.
    ClosePty(pty);
    pty = Pty{};
    PtyOptions options = TestOptions();
    options.extraEnv = {c.escDelay};
    ASSERT_NO_FATAL_FAILURE(StartHost(options));
    TypeWithGaps(pty, {"\x1b", "z"}, 100);
    EXPECT_TRUE(Echoed(c.keys, c.codes));
  }
}

TEST_F(ConsoleHostTest, StKeysAreThePcKeys) {
  PtyOptions options = TestOptions();
  // The terminal's name has to be set before the start, because these bytes mean other things
  // elsewhere: ESC [ M, here a key, begins a mouse report in TerminalReportsAreNotTyped.
  options.term = "st-256color";
  ASSERT_NO_FATAL_FAILURE(StartHost(options));
  const std::pair<const char*, const char*> keys[] = {
      {"\x1b[4h", " 0 82"},  {"\x1b[P", " 0 83"}, {"\x1b[M", " 0 147"},
      {"\x1b[L", " 0 146"},  {"\x1b[J", " 0 117"}, {"\x1b[2J", " 0 71"},
  };
  int count = 0;
  for (const auto& [bytes, codes] : keys) {
    TypeBytes(pty, bytes);
    // The pointer skips the ESC byte, so a failure message prints the rest as text and sends no
    // escape sequence to the developer's terminal.
    EXPECT_TRUE(Echoed(++count, codes)) << "ESC " << bytes + 1;
  }
}

// Once the terminal has answered the kitty keyboard query, Esc is CSI 27 u
// and a lone ESC byte is the start of a sequence, whatever the gap after it.
TEST_F(ConsoleHostTest, KittyKeyboardProtocolKeys) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // Three sequences in one go: the answer to the keyboard query, the device attributes answer, and
  // Esc in the protocol's form. Only the last may count as a key.
  TypeBytes(pty, "\x1b[?1u\x1b[?62;22c\x1b[27u");
  EXPECT_TRUE(Echoed(1, " 27")) << "the answers make no key";
  // The same 100 ms gap splits ESC from z in EscDelayFromTheEnvironment when the default wait
  // applies. Here the two parts must still make one Up key.
  TypeWithGaps(pty, {"\x1b", "[A"}, 100);
  EXPECT_TRUE(Echoed(2, " 0 72"));
  TypeBytes(pty, "\x1b[1;5H");
  EXPECT_TRUE(Echoed(3, " 0 119"));
  // 99 is the letter c, and the modifier is 1 plus 4 for Ctrl, hence 5.
  TypeBytes(pty, "\x1b[99;5u");
  ASSERT_TRUE(WaitExit(pty)) << "Ctrl-C in the protocol's form interrupts";
  EXPECT_TRUE(EndedWith(pty, "signal 2"));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST_F(ConsoleHostTest, TerminalReportsAreNotTyped) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  TypeBytes(pty, "\x1b[M !!\x1b]0;hello\x07\x1b]11;rgb:0000/0000/aaaa\x1b\\\x1bP1$r0 q\x1b\\"
                 "\x1b_Gi=1;OK\x1b\\\x1b[<0;10;5M\x1b[" + std::string(100, '1') + "mz");
  // The number proves as much as the code: had one of the reports been taken for a key, z would
  // not be key 1. The last report has 100 digits, so an overlong sequence must also be swallowed
  // up to its final letter.
  EXPECT_TRUE(Echoed(1, " 122")) << "only the z is a key";
}

// With reporting on, a left press is a click key: NUL, 255, row, column.
TEST_F(ConsoleHostTest, MouseClickArrivesAsAClickKey) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  TypeBytes(pty, "\x1b[<0;10;5M");  // reporting is off: nothing
  TypeBytes(pty, "c");
  WaitQuiet(pty, 100);
  // Four reports, of which one is a click: a release (small m), a wheel step (button 64), a press
  // in column 90 outside the 80-column page, and a left press. The terminal sends the column
  // first, 12;7, while the key string has the row first, 7 12.
  TypeBytes(pty, "\x1b[<0;10;5m\x1b[<64;10;5M\x1b[<0;90;5M\x1b[<0;12;7M");
  EXPECT_TRUE(Echoed(2, " 0 255 7 12")) << "key 1 was the c";
}

// ---- Every way out restores the terminal --------------------------------

struct WayOut {
  // Also becomes the test's name, with each character other than a letter or digit turned into an
  // underscore. Names must still differ after that, since GoogleTest does not accept duplicates.
  std::string name;
  std::function<void(Pty&)> act;
  std::string status;
};

// Builds the text from the platform's constant, which suits signals whose numbers differ between
// systems and the real-time ones, which glibc supplies at run time.
std::string SignalStatus(int sig) { return "signal " + std::to_string(sig); }

// Every other signal whose default action ends the program, sent from
// outside.
WayOut SignalSent(const char* name, int sig) {
  // The signal number is captured by value because the stored function runs long after this call
  // has returned.
  return {std::string(name) + " sent", [sig](Pty& p) { SendSignal(p, sig); }, SignalStatus(sig)};
}

// Faults are listed both as real ones and as sent signals, since they reach a handler differently:
// a real fault happens again if the handler simply returns, and after a stack overflow a handler
// can run only on an alternate stack. SIGKILL has no entry because no program can catch it.
const WayOut kWaysOut[] = {
    {"CloseConsole and exit 0", [](Pty& p) { TypeBytes(p, "q"); }, "exit 0"},
    {"exit(3) without CloseConsole", [](Pty& p) { TypeBytes(p, "x"); }, "exit 3"},
    {"Ctrl-C typed", [](Pty& p) { TypeBytes(p, "\x03"); }, "signal 2"},
    {"Ctrl-backslash typed", [](Pty& p) { TypeBytes(p, "\x1c"); }, "signal 3"},
    {"SIGTERM", [](Pty& p) { SendSignal(p, SIGTERM); }, "signal 15"},
    {"SIGHUP", [](Pty& p) { SendSignal(p, SIGHUP); }, "signal 1"},
    {"SIGQUIT", [](Pty& p) { SendSignal(p, SIGQUIT); }, "signal 3"},
    {"SIGINT", [](Pty& p) { SendSignal(p, SIGINT); }, "signal 2"},
    {"a real segmentation fault", [](Pty& p) { TypeBytes(p, "s"); }, "signal 11"},
    {"abort()", [](Pty& p) { TypeBytes(p, "a"); }, "signal 6"},
    {"SIGSEGV sent", [](Pty& p) { SendSignal(p, SIGSEGV); }, "signal 11"},
    {"SIGBUS sent", [](Pty& p) { SendSignal(p, SIGBUS); }, "signal 7"},
    {"SIGFPE sent", [](Pty& p) { SendSignal(p, SIGFPE); }, "signal 8"},
    {"a stack overflow", [](Pty& p) { TypeBytes(p, "r"); }, SignalStatus(SIGSEGV)},
    {"a trap instruction", [](Pty& p) { TypeBytes(p, "t"); }, SignalStatus(SIGILL)},
    {"a write to a closed pipe", [](Pty& p) { TypeBytes(p, "p"); }, SignalStatus(SIGPIPE)},
    SignalSent("SIGILL", SIGILL),
    SignalSent("SIGTRAP", SIGTRAP),
    SignalSent("SIGSYS", SIGSYS),
    SignalSent("SIGALRM", SIGALRM),
    SignalSent("SIGUSR1", SIGUSR1),
    SignalSent("SIGUSR2", SIGUSR2),
    SignalSent("SIGPIPE", SIGPIPE),
    SignalSent("SIGXCPU", SIGXCPU),
    SignalSent("SIGXFSZ", SIGXFSZ),
    SignalSent("SIGVTALRM", SIGVTALRM),
    SignalSent("SIGPROF", SIGPROF),
    SignalSent("SIGPOLL", SIGPOLL),
    SignalSent("SIGPWR", SIGPWR),
    SignalSent("SIGSTKFLT", SIGSTKFLT),
    SignalSent("SIGRTMIN", SIGRTMIN),
    SignalSent("SIGRTMAX", SIGRTMAX),
};

// GoogleTest finds this by its name and parameter type and prints the way's name on failure;
// without it the parameter would appear as a dump of bytes.
void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

struct ConsoleWayOutTest : ConsoleHostTest, ::testing::WithParamInterface<WayOut> {};

TEST_P(ConsoleWayOutTest, RestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // Makes sure there is something to restore. If the terminal had never left its original modes,
  // the check after the exit would pass without proving anything.
  ASSERT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "the console should be in raw mode";
  TypeBytes(pty, "i");  // a shape that must be undone
  TypeBytes(pty, "c");  // and mouse reporting
  // Keys are handled in order, so once mouse reporting is on, the "i" before it has been dealt
  // with too.
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.mouse != 0; }));
  ASSERT_TRUE(WaitQuiet(pty, 100));
  // Taken just before the way out, so the shift below counts only the scrolling that the exit
  // itself causes.
  unsigned long scrolledBefore = pty.scrolledLines;
  GetParam().act(pty);
  ASSERT_TRUE(WaitExit(pty)) << "still " << DescribeStatus(pty.status);
  EXPECT_TRUE(EndedWith(pty, GetParam().status));
  EXPECT_TRUE(TerminalRestored(pty));
  // The page stays on the screen, the cursor on the line below it: on a
  // terminal of exactly 25 rows the page moves up one line to make room.
  int shift = static_cast<int>(pty.scrolledLines - scrolledBefore);
  EXPECT_LE(shift, 1);
  EXPECT_TRUE(ShowsText(pty, 3 - shift, 1, "row 03", kPageFg, kPageBg));
  EXPECT_TRUE(ShowsText(pty, 25 - shift, 1, "last row", kPageFg, kPageBg));
  // On 25 rows the page moves up by one: "row 03" is then on row 2, "last row" on row 24 and the
  // cursor on row 25. On a taller screen nothing moves and the cursor is on row 26.
  EXPECT_EQ(CursorRow(pty), 26 - shift) << "the cursor is on the line below the page";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ConsoleWayOutTest, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           std::string name;
                           for (char c : info.param.name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

TEST_F(ConsoleHostTest, HangUpEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty)) << "still " << DescribeStatus(pty.status);
  // Whichever comes first: SIGHUP passed on by the shell, or the failed read.
  EXPECT_TRUE(EndedWith(pty, "signal 1") || EndedWith(pty, "exit 4")) << DescribeStatus(pty.status);
}

TEST_F(ConsoleHostTest, InputGoneWithoutASignalEndsTheWait) {
  PtyOptions options = TestOptions();
  // With no signal passed on, the way left is the host's main loop: WaitKey returns an empty
  // string, InputLost() is true, and the host closes the console and returns 4.
  options.forwardHangup = false;  // only the reads fail
  ASSERT_NO_FATAL_FAILURE(StartHost(options));
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty)) << "still " << DescribeStatus(pty.status);
  EXPECT_TRUE(EndedWith(pty, "exit 4")) << "WaitKey should return with InputLost() set";
}

TEST_F(ConsoleHostTest, CtrlZStopsRestoredAndResumeRepaints) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // Gives the cursor a shape other than the one the page starts with, so that stopping has more to
  // undo than the raw mode. It is also key 1 in the count below.
  TypeBytes(pty, "i");
  WaitQuiet(pty, 100);
  TypeBytes(pty, "\x1a");
  ASSERT_TRUE(WaitStopped(pty)) << DescribeStatus(pty.status);
  WaitQuiet(pty, 100);
  EXPECT_TRUE(TerminalRestored(pty)) << "while stopped";

  // The shell writes on the terminal while the program is stopped.
  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2J$ fg\r\n");
  ResumeJob(pty);
  ASSERT_TRUE(WaitContinued(pty));
  // Rows 1 and 25 are both awaited, as the repaint may arrive in pieces. The screen was cleared
  // behind the host's back, so sending only the cells changed since the last update would leave it
  // nearly empty.
  ASSERT_TRUE(WaitForText(pty, 1, 1, "console host")) << "the screen is repainted\n" << ScreenDump(pty);
  ASSERT_TRUE(WaitForText(pty, 25, 1, "last row"));
  WaitQuiet(pty, 100);
  EXPECT_TRUE(ShowsText(pty, 3, 1, "row 03", kPageFg, kPageBg));
  EXPECT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "raw mode again";
  TypeKey(pty, VTERM_KEY_RIGHT);
  // Key 2 after the "i": Ctrl-Z stopped the program and was not handed to the host as a key.
  EXPECT_TRUE(Echoed(2, " 0 77")) << "keys are read again";
  EXPECT_TRUE(pty.cursorVisible);
}

// A helper forked by the host that fails and calls exit() leaves the
// terminal to the host: still raw, keys still arrive as keys.
TEST_F(ConsoleHostTest, AForkedHelperThatExitsLeavesTheTerminalToTheHost) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // Limits the search below to what was sent after the helper started.
  std::size_t mark = pty.log.size();
  TypeBytes(pty, "f");
  TypeKey(pty, VTERM_KEY_RIGHT);
  // The host waits for the helper to end before it reads another key, so this echo also shows that
  // the helper's exit is over when the modes are checked.
  EXPECT_TRUE(Echoed(2, " 0 77"));
  EXPECT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "still raw";
  // The child inherits the exit handlers registered before the fork, and exit() runs them. This
  // sequence, which switches bracketed paste off, would be a trace of a restore done by the wrong
  // process.
  EXPECT_EQ(pty.log.find("\x1b[?2004l", mark), std::string::npos) << "nothing given back";
  TypeBytes(pty, "q");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

// ---- Size ------------------------------------------------------------------

TEST_F(ConsoleHostTest, ResizeRepaintsTheWholeScreen) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2Jgarbage");  // as if the terminal lost its contents
  Resize(pty, 30, 100);
  ASSERT_TRUE(WaitForText(pty, 25, 1, "last row")) << ScreenDump(pty);
  WaitQuiet(pty, 150);
  EXPECT_TRUE(ShowsText(pty, 1, 1, "console host", 7, 1));
  EXPECT_TRUE(ShowsText(pty, 19, 1, "row 19", kPageFg, kPageBg));
  for (int row = 1; row <= 30; ++row) {
    // Beside the page, rows 1-25 are checked from column 81, 20 blanks each. Rows 26-30 lie below
    // it and must be blank over all 100 columns.
    int from = row <= 25 ? 81 : 1;
    EXPECT_EQ(RowText(pty, row, from), std::string(static_cast<std::size_t>(100 - from + 1), ' '))
        << "outside the page is blank, row " << row;
  }

  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2Jgarbage");
  // Shrinking back to exactly the page's size must bring out the whole page again, including the
  // bottom-right cell, with the cursor in its old place.
  Resize(pty, 25, 80);
  ASSERT_TRUE(WaitForText(pty, 1, 1, "console host")) << ScreenDump(pty);
  WaitQuiet(pty, 150);
  for (int row = 3; row <= 19; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "row %02d", row);
    EXPECT_TRUE(ShowsText(pty, row, 1, label, kPageFg, kPageBg));
    EXPECT_TRUE(ShowsText(pty, row, 80, "|", kPageFg, kPageBg));
  }
  EXPECT_TRUE(ShowsText(pty, 25, 80, "#", kPageFg, kPageBg));
  EXPECT_EQ(CursorRow(pty), 3);
  EXPECT_EQ(CursorCol(pty), 10);
}

TEST_F(ConsoleHostTest, SmallTerminalShowsWhatFitsWithoutScrolling) {
  struct Size {
    int rows, cols;
  } sizes[] = {{24, 80}, {20, 60}};
  for (Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    ClosePty(pty);
    pty = Pty{};
    ASSERT_NO_FATAL_FAILURE(StartHost(TestOptions(size.rows, size.cols)));
    // The labels end at row 19, so a taller screen does not raise the limit; a size with fewer
    // rows would lower it.
    int lastLabelRow = std::min(size.rows, 19);
    for (int row = 3; row <= lastLabelRow; ++row) {
      char label[16];
      std::snprintf(label, sizeof label, "row %02d", row);
      EXPECT_TRUE(ShowsText(pty, row, 1, label, kPageFg, kPageBg)) << "nothing scrolled or wrapped";
      // The bar is in column 80, which the 60-column terminal does not have.
      if (size.cols == 80) {
        EXPECT_TRUE(ShowsText(pty, row, 80, "|", kPageFg, kPageBg));
      }
    }
    EXPECT_EQ(pty.scrolledLines, 0u);
    EXPECT_TRUE(ShowsText(pty, 1, 1, "console host", 7, 1));
    for (int row = 1; row <= size.rows; ++row) {
      // Each row is searched, because output for a row beyond the screen would typically end up on
      // the last one that exists.
      EXPECT_EQ(RowText(pty, row).find("last row"), std::string::npos) << "row 25 must not show on row " << row;
    }
    TypeKey(pty, VTERM_KEY_LEFT);
    // The echo is on row 24, so it can be seen only with at least 24 rows. On the smaller screen
    // the key is still typed, and the test then checks that handling it scrolls nothing.
    if (size.rows >= 24) {
      EXPECT_TRUE(Echoed(1, " 0 75"));
    } else {
      WaitQuiet(pty, 150);
    }
    EXPECT_EQ(pty.scrolledLines, 0u);
    TypeBytes(pty, "q");
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
  }
}

// ---- No terminal -----------------------------------------------------------

TEST_F(ConsoleHostTest, WithoutATerminalOneLineOnStderrAndNoEscapes) {
  // When the console cannot be opened, the host prints the error on standard error and returns 2
  // before it draws the page or reads a key.
  ExpectRefusalWithoutATerminal(MORVANE_CONSOLE_HOST);
}

}  // namespace
}  // namespace morvane::e2e
