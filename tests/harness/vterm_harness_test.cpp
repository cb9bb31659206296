// SPDX-License-Identifier: MIT
// The harness itself, on small shell programs whose behaviour is known.
#include "cp437_glyphs.h"
#include "vterm_harness.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace morvane::harness {
namespace {

// Checks the harness by running short shell scripts and comparing what the Pty recorded with what
// each script is known to do. A fixture test starts its script with Run, pumps with one of the
// Wait functions, then looks at the screen, status, log or captured streams; TearDown closes the
// Pty even after a failed assertion. Tests that type, resize or hang up first wait for text the
// script prints once it is set up. The ByteLog and CodePage437 tests need no program and call the
// functions directly.
struct HarnessTest : ::testing::Test {
  Pty pty;
  void TearDown() override { ClosePty(pty); }

  // ASSERT_TRUE returns from the function it stands in, so Run has to return void.
  void Run(const std::string& script, const PtyOptions& options = {}) {
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {"/bin/sh", "-c", script}, options, &error)) << error;
  }
};

TEST_F(HarnessTest, ColouredCharacterAtAPosition) {
  // SGR 34 is ANSI 4, which the swap makes PC 1; 47 is ANSI 7, which stays 7. Printing X in column
  // 10 leaves the cursor in 11.
  Run(R"(printf '\033[5;10H\033[34;47mX\033[0m')");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(pty.status.exited);
  EXPECT_EQ(pty.status.exitCode, 0);
  ScreenCell cell = CellAt(pty, 5, 10);
  EXPECT_EQ(cell.ch, U'X');
  EXPECT_EQ(cell.fg, 1) << "ANSI blue is PC colour 1";
  EXPECT_EQ(cell.bg, 7);
  EXPECT_EQ(CellAt(pty, 5, 11).fg, -1) << "an untouched cell has the default colour";
  EXPECT_EQ(CursorRow(pty), 5);
  EXPECT_EQ(CursorCol(pty), 11);
  EXPECT_EQ(PenForeground(pty), -1);
  EXPECT_EQ(RowText(pty, 5, 9, 3), " X ");
}

TEST_F(HarnessTest, BrightColoursAndCodePage437RowBytes) {
  // SGR 91 is ANSI 8 + 1 and 104 is ANSI 8 + 4. The octal bytes are UTF-8, three for the line
  // glyph and two for the accented letter.
  Run(R"(printf '\033[1;1H\033[91;104m\342\224\200A\303\251\033[0m')");  // ─, A, é
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(CellAt(pty, 1, 1).fg, 12) << "bright red (ANSI 9) is PC 12";
  EXPECT_EQ(CellAt(pty, 1, 1).bg, 9) << "bright blue (ANSI 12) is PC 9";
  // The literal is split because a hex escape takes every hex digit that follows, and A is one.
  EXPECT_EQ(RowBytes437(pty, 1, 1, 3), "\xC4" "A" "\x82");
  EXPECT_EQ(RowText(pty, 1, 1, 3), "\u2500A\u00e9");
}

TEST_F(HarnessTest, CursorPropertiesAndBell) {
  // The bells come last, so once both are counted the cursor sequences before them have been
  // handled. The sleep keeps the program alive while the test looks. DECSCUSR 4 is a steady
  // underline, hence no blink.
  Run(R"(printf '\033[?25l\033[4 q\a\a'; sleep 5)");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 2; }));
  EXPECT_FALSE(pty.cursorVisible);
  EXPECT_EQ(pty.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_FALSE(pty.cursorBlink);
  ModeTrace modes = TraceModes(pty.log);
  EXPECT_FALSE(modes.cursorVisible);
  EXPECT_EQ(modes.cursorStyle, 4);
}

TEST_F(HarnessTest, TypedKeysReachTheProgramAsAnXtermSendsThem) {
  // Raw mode is set before "go" is printed, so keys typed after "go" arrive unbuffered and without
  // echo. od stops after 9 bytes: 3 for Up, 1 for Ctrl-D and the first 5 of Ctrl-F10. tr joins
  // od's lines into one row.
  Run(R"(stty raw -echo; printf 'go'; od -An -tx1 -N 9 | tr -s ' \n' '  ')");
  ASSERT_TRUE(WaitForText(pty, 1, 1, "go"));
  TypeKey(pty, VTERM_KEY_UP);
  TypeChar(pty, 'd', VTERM_MOD_CTRL);
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_NE(RowText(pty, 1).find("1b 5b 41 04 1b 5b 32 31 3b"), std::string::npos) << ScreenDump(pty);
}

TEST_F(HarnessTest, TerminalRepliesAreForwarded) {
  // CSI c asks for the device attributes. The expected reply is 7 bytes long, just what od reads
  // before it ends.
  Run(R"(stty raw -echo; printf '\033[c'; od -An -c -N 7 | tr -s ' \n' '  ')");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_NE(RowText(pty, 1).find("033 [ ? 1 ; 2 c"), std::string::npos) << ScreenDump(pty);
}

TEST_F(HarnessTest, ExitStatusBySignal) {
  Run("kill -TERM $$");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(pty.status.signaled);
  EXPECT_EQ(pty.status.signal, SIGTERM);
}

TEST_F(HarnessTest, ControlCharactersTypedSignalTheForegroundJob) {
  // With exec, sleep takes over the shell's process, so the signal and the reported status belong
  // to the same process.
  Run("printf ready; exec sleep 10");
  ASSERT_TRUE(WaitForText(pty, 1, 1, "ready"));
  // Byte 3 is the terminal's default interrupt character; the line discipline turns it into SIGINT
  // for the foreground group.
  TypeBytes(pty, "\x03");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(pty.status.signaled);
  EXPECT_EQ(pty.status.signal, SIGINT);
}

TEST_F(HarnessTest, CtrlZStopsTheJobAndFgResumesIt) {
  // Echo is turned off so that the typed Ctrl-Z does not appear on the screen.
  Run("stty -echo; printf ready; exec sleep 0.5");
  ASSERT_TRUE(WaitForText(pty, 1, 1, "ready"));
  TypeBytes(pty, "\x1a");
  ASSERT_TRUE(WaitStopped(pty));
  ResumeJob(pty);
  ASSERT_TRUE(WaitContinued(pty));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(pty.status.exitCode, 0) << "the job ran on to its end";
}

TEST_F(HarnessTest, ResizeSignalsTheProgramWithTheNewSize) {
  // The shell runs a trap only between commands, so short sleeps keep the delay small. The line
  // end after "ready" puts the size on row 2, and stty prints rows before columns.
  Run(R"(trap 'stty size; exit 0' WINCH; printf 'ready\r\n'; while :; do sleep 0.05; done)");
  ASSERT_TRUE(WaitForText(pty, 1, 1, "ready"));
  Resize(pty, 30, 100);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(RowText(pty, 2, 1, 6), "30 100");
}

TEST_F(HarnessTest, HangUpIsPassedOnAsSighup) {
  // Exit code 7 shows that the trap ran; a shell killed by SIGHUP would count as signaled instead.
  Run(R"(trap 'exit 7' HUP; printf ready; while :; do sleep 0.05; done)");
  ASSERT_TRUE(WaitForText(pty, 1, 1, "ready"));
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(pty.status.exited);
  EXPECT_EQ(pty.status.exitCode, 7);
}

TEST_F(HarnessTest, TermiosAfterTheEndShowsWhatTheProgramLeft) {
  Run("stty raw -echo; printf done");
  ASSERT_TRUE(WaitExit(pty));
  // The settings outlive the program, so what stty changed can still be read here.
  termios after = ReadTermios(pty);
  EXPECT_FALSE(TermiosDifference(pty.termiosBefore, after).empty());
  EXPECT_TRUE(pty.termiosBefore.c_lflag & ICANON);
  EXPECT_FALSE(after.c_lflag & ICANON);
}

TEST_F(HarnessTest, TermiosUnchangedByAPlainProgram) {
  Run("printf done");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
}

TEST_F(HarnessTest, StreamsThatAreNotTheTerminalAreCaptured) {
  PtyOptions options;
  options.stdinIsTty = false;
  options.stdoutIsTty = false;
  options.captureStderr = true;
  // /dev/tty opens the controlling terminal whatever stdout is, so only that text reaches the log.
  Run("[ -t 0 ] || echo in-not-tty; echo out; echo err >&2; printf tty >/dev/tty", options);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(pty.capturedStdout, "in-not-tty\nout\n");
  EXPECT_EQ(pty.capturedStderr, "err\n");
  EXPECT_EQ(pty.log, "tty");
}

TEST_F(HarnessTest, AProgramThatCannotBeStartedIsReported) {
  std::string error;
  EXPECT_FALSE(StartProgram(pty, {"/nonexistent/program"}, {}, &error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos) << error;
}

TEST_F(HarnessTest, EnvironmentHasTheChosenTerm) {
  PtyOptions options;
  options.term = "linux";
  options.extraEnv = {"MORVANE_HARNESS_PROBE=yes"};
  Run(R"(printf '%s %s' "$TERM" "$MORVANE_HARNESS_PROBE")", options);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_EQ(RowText(pty, 1, 1, 9), "linux yes");
}

TEST(ByteLog, ModesFollowTheLastSetting) {
  // The last sequence sets two modes at once, and its 7 overrides the earlier ?7l.
  ModeTrace m = TraceModes("\x1b[?7l\x1b[?2004h\x1b[?25l\x1b[2 q\x1b[?25h\x1b[?1;7h");
  EXPECT_TRUE(m.autoWrap);
  EXPECT_TRUE(m.bracketedPaste);
  EXPECT_TRUE(m.cursorVisible);
  EXPECT_TRUE(m.cursorKeysApp);
  EXPECT_EQ(m.cursorStyle, 2);
  // A missing parameter counts as 0, which differs from the -1 of a style never sent.
  EXPECT_EQ(TraceModes("\x1b[ q").cursorStyle, 0);
  EXPECT_FALSE(TraceModes("\x1b[?7l\x1b[?2004h\x1b[?2004l").bracketedPaste);
  EXPECT_FALSE(TraceModes("\x1b[?7l").autoWrap);
}

TEST(ByteLog, SavedModesComeBackFromWhereTheyStarted) {
  ModeTrace user;
  user.altSendsEscape = true;
  user.mouseReporting = 1002;
  // The save stores the values passed in as `user`: 1036 and 1002 on, 2004 off. All three are then
  // flipped, and the restore brings them back.
  ModeTrace m = TraceModes("\x1b[?1036;1002;2004s\x1b[?1036l\x1b[?1002l\x1b[?2004h\x1b[?1036;1002;2004r", user);
  EXPECT_TRUE(m.altSendsEscape);
  EXPECT_EQ(m.mouseReporting, 1002);
  EXPECT_FALSE(m.bracketedPaste);
  // With no save before it, the restore leaves 1036 as the reset left it, not as `user` had it.
  EXPECT_FALSE(TraceModes("\x1b[?1036l\x1b[?1036r", user).altSendsEscape) << "nothing saved: nothing restored";
}

TEST(ByteLog, ForeignControlsAreFound) {
  // `foreign` says whether a description is expected. The first case ends in a private sequence
  // with final c, which must not be taken for the device attributes query. Literals such as "\x9b"
  // "2J" are split so that the 2 does not join the hex escape.
  struct Case {
    const char* name;
    std::string bytes;
    bool foreign;
  } cases[] = {
      {"painter's sequences and glyphs", "\x1b[1;1H\x1b[0;30;47mA\xe2\x94\x80\x1b[?25h\x1b[4 q\x1b[?2c", false},
      {"carriage return", "ab\rc", true},
      {"bell", "\a", true},
      {"DEL", "\x7f", true},
      {"raw C1 byte", "\x9b" "2J", true},
      {"encoded C1", "\xc2\x9b" "2J", true},
      {"OSC title", "\x1b]0;hi\a", true},
      {"DCS", "\x1bPq\x1b\\", true},
      {"reset", "\x1b" "c", true},
      {"position query", "\x1b[6n", true},
      {"device attributes query", "\x1b[c", true},
      {"window operation", "\x1b[21t", true},
      {"cut escape", "\x1b[1;", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!FindForeignControl(c.bytes).empty(), c.foreign) << c.name;
  }
  EXPECT_EQ(FindForeignControl("\a", true), "");
}

TEST(CodePage437, GlyphsRoundTrip) {
  // Code 0 is left out because its glyph is a space, the same as code 32, so it cannot lead back
  // to 0.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(CodeOfGlyph(GlyphOf(static_cast<unsigned char>(code))), code) << code;
  }
  EXPECT_EQ(GlyphOf(0), U' ');
  EXPECT_EQ(GlyphOf(0x1B), U'\u2190');
  EXPECT_EQ(PcFromAnsi(1), 4);
  EXPECT_EQ(PcFromAnsi(12), 9);
}

}  // namespace
}  // namespace morvane::harness
