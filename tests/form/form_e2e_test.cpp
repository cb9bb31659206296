// SPDX-License-Identifier: MIT
// morvane-form end to end: the real command on a pseudo-terminal, its
// standard input /dev/null and its standard output a pipe, as a script runs
// it inside $(...); libvterm stands in for the user's terminal.
#include "form_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

// The whole road: a template, a hidden field and a --match field; a refused
// match shows its message and keeps the cursor; the pipe gets exactly the
// sh lines; the secret never reaches the terminal.
TEST_F(FormTest, AFormFilledInAndItsAnswersOnThePipe) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--title", "Sign up", "--field", "name", "20", "Name", "--match", "name",
                                      "^[A-Z][a-z]+$", "Start with a capital letter", "--field", "born", "10",
                                      "Born", "--template", "born", "99/99/9999", "--field", "pin", "6", "PIN",
                                      "--hidden", "pin"}));
  // The places follow from the layout. The title has 7 cells, (80 - 7) / 2 leaves 36 before it, so
  // it starts in column 37. The longest labels have 4 cells and fill columns 2 to 5, column 6
  // stays blank and the fields start in column 7; "PIN", one cell shorter, starts in column 3.
  EXPECT_TRUE(WaitForText(pty, 1, 37, "Sign up"));
  EXPECT_TRUE(WaitForText(pty, 3, 2, "Name")) << "right-aligned left of the fields";
  EXPECT_TRUE(WaitForText(pty, 5, 3, "PIN"));
  EXPECT_TRUE(WaitForText(pty, 4, 7, "  /  /    ")) << "the template's fixed characters";
  TypeBytes(pty, "bob\r");
  ASSERT_TRUE(WaitForText(pty, 24, 3, "Start with a capital letter")) << ScreenDump(pty);
  WaitQuiet(pty, 50);
  EXPECT_EQ(CursorRow(pty), 3) << "the cursor stays in the field";
  // The field starts in column 7 and three characters were typed, so the cursor is in column 10.
  EXPECT_EQ(CursorCol(pty), 10) << "after \"bob\"";
  // Home goes back to the first cell and "B" replaces the "b" there: the answer expected below is
  // "Bob", not "Bbob".
  TypeKey(pty, VTERM_KEY_HOME);
  TypeBytes(pty, "B");
  // The message has 27 characters from column 3, so it ends in column 29, and 40 blanks from
  // column 1 cover all of it.
  EXPECT_TRUE(WaitForText(pty, 24, 1, std::string(40, ' '))) << "the next key takes the message down";
  // Eight digits are typed for a field of ten cells. The slashes belong to the template and the
  // cursor passes over them, yet the answer contains them. Enter in the last field finishes the
  // form.
  TypeBytes(pty, "\r01022020\rs3cr3t\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "name='Bob'\nborn='01/02/2020'\npin='s3cr3t'\n");
  // Searched after the exit, so that the log covers the closing output as well. The pipe is
  // captured apart from the log, which is why the same text may, and must, appear there.
  EXPECT_EQ(pty.log.find("s3cr3t"), std::string::npos) << "the hidden text reached the terminal";
  EXPECT_TRUE(TerminalRestored(pty));
  EXPECT_EQ(pty.capturedStderr, "");
}

// At 80x24, the size of most new terminals, the key hint and the message
// line sit on the terminal's last two rows, in view, and the form works as
// on the page.
TEST_F(FormTest, OnAnEightyByTwentyFourTerminalTheHintAndMessagesShow) {
  PtyOptions options = ScriptOptions();
  // Set before the start, since the form lays out its page for the size it finds. StartShown is no
  // use here: it waits for the hint on row 25.
  options.rows = 24;
  ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "code", "4", "Code", "--class", "code", "digits", "--match",
                                     "code", "^[0-9]{4}$", "Four digits", "--field", "town", "10", "Town"},
                                    options));
  ASSERT_TRUE(WaitForText(pty, 24, 1, "Enter: next field")) << ScreenDump(pty);
  WaitQuiet(pty, 50);
  TypeBytes(pty, "12\r");
  ASSERT_TRUE(WaitForText(pty, 23, 3, "Four digits")) << ScreenDump(pty);
  EXPECT_TRUE(WaitForText(pty, 24, 1, "Enter: next field")) << "the hint stays in view";
  // The refused "12" is still in the field with the cursor behind it, so "34" completes it to
  // "1234", which the expression accepts, and Enter moves on to the town.
  TypeBytes(pty, "34\rLeeds\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "code='1234'\ntown='Leeds'\n");
  EXPECT_TRUE(TerminalRestored(pty));
}

// Whether any row of the terminal shows `text`.
bool ScreenShows(const Pty& pty, const std::string& text) {
  for (int row = 1; row <= pty.rows; ++row) {
    if (RowText(pty, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// A laid-out form with more fields than the terminal has rows: the window
// of the page follows the cursor, and a refused field's message shows in
// it, at the bottom of the form and at its top, and goes with the next key
// leaving the row as it was.
TEST_F(FormTest, OnATerminalShorterThanTheFormARefusalShows) {
  struct Case {
    int rows;
    int fields;
  } cases[] = {{10, 12}, {8, 20}, {15, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields) + " fields on " + std::to_string(c.rows) + " rows");
    Restart();
    std::vector<std::string> args;
    for (int i = 1; i <= c.fields; ++i) {
      std::string name = "f" + std::to_string(i);
      args.insert(args.end(), {"--field", name, "10", "Field " + std::to_string(i), "--match", name, "^[0-9]*$",
                               "Digits only in field " + std::to_string(i)});
    }
    PtyOptions options = ScriptOptions();
    options.rows = c.rows;
    ASSERT_NO_FATAL_FAILURE(StartForm(args, options));
    auto onCursorRow = [](const std::string& label) {
      return [label](const Pty& p) { return RowText(p, CursorRow(p)).find(label + " ") != std::string::npos; };
    };
    ASSERT_TRUE(WaitFor(pty, onCursorRow("Field 1"))) << ScreenDump(pty);
    WaitQuiet(pty, 50);

    std::string last = "Digits only in field " + std::to_string(c.fields);
    TypeKey(pty, VTERM_KEY_PAGEDOWN);
    ASSERT_TRUE(WaitFor(pty, onCursorRow("Field " + std::to_string(c.fields)))) << ScreenDump(pty);
    WaitQuiet(pty, 50);
    std::string before = RowText(pty, CursorRow(pty));
    TypeBytes(pty, "b\r");
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) { return ScreenShows(p, last); })) << ScreenDump(pty);
    TypeKey(pty, VTERM_KEY_BACKSPACE);
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) { return !ScreenShows(p, last); })) << ScreenDump(pty);
    WaitQuiet(pty, 50);
    EXPECT_EQ(RowText(pty, CursorRow(pty)), before) << "the row is as it was";

    TypeKey(pty, VTERM_KEY_PAGEUP);
    ASSERT_TRUE(WaitFor(pty, onCursorRow("Field 1"))) << ScreenDump(pty);
    WaitQuiet(pty, 50);
    TypeBytes(pty, "a\r");
    EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return ScreenShows(p, "Digits only in field 1"); }))
        << ScreenDump(pty);
    TypeKey(pty, VTERM_KEY_BACKSPACE);
    TypeBytes(pty, "1" + kCtrlF10);
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout.substr(0, 7), "f1='1'\n");
    EXPECT_TRUE(TerminalRestored(pty));
  }
}

// Hostile starting values, finished unchanged: eval of the sh answers in
// bash and dash, the JSON answers in Python and the NUL answers give each
// value back (trailing blanks removed, as from every finished field), and
// nothing runs.
TEST_F(FormTest, HostileValuesComeBackExactlyAndRunNothing) {
  std::string dir = TempDir();
  // The values below try to create this file. Its absence at the end shows that neither the form
  // nor a shell reading the answers executed one of them.
  std::string marker = dir + "/marker";
  std::string longValue;
  while (longValue.size() < 70) longValue += "'\"$(touch " + marker + ")`x`;|&<>*?[]{}";
  // One round of the loop adds 61 bytes when the directory has its usual name, so two rounds make
  // 122. The cut to 70 fits the field of 79 cells and leaves the text ending inside an open quote
  // and an open "$(". It is all ASCII, so no character is split.
  longValue.resize(70);
  // Quotes, substitutions, separators, a glob, option-like words, a tilde, text outside ASCII,
  // nothing at all and blanks alone. The literal with "Gr" is in two pieces because a hex escape
  // takes every hex digit that follows, and the "e" would become part of \x9f.
  const std::vector<std::string> values = {
      "it's", "say \"hi\"", "$(touch " + marker + ")", "`touch " + marker + "`", "a; touch " + marker,
      "*", "-n", "~root", "Gr\xc3\xbc\xc3\x9f" "e aus \xe6\x9d\xb1\xe4\xba\xac", "", "   ", longValue,
      "'\\''", "\\n\\t\\", "$HOME ${PATH} $$ $0", "  leading", "!! -e", "=x="};
  std::vector<std::string> args;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The index is not a name by itself, as a name cannot start with a digit. The 18 values become
    // v10 to v27, and 18 fields still fit on one page.
    std::string name = "v" + std::to_string(i + 10);
    names.push_back(name);
    args.insert(args.end(), {"--field", name, "79", "", "--value", name, values[i]});
  }
  auto expected = [&](std::size_t i) {
    // Only blanks at the end go: "  leading" stays whole. A value of blanks alone has no last
    // non-blank, so find_last_not_of gives npos and the result is empty.
    std::string v = values[i];
    return v.substr(0, v.find_last_not_of(' ') == std::string::npos ? 0 : v.find_last_not_of(' ') + 1);
  };

  std::string answers[3];
  const char* formats[] = {"sh", "json", "nul"};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(formats[f]);
    Restart();
    // A copy for each round, so that one --format does not pile up on another. All rounds start
    // from the same values and differ in the format only.
    std::vector<std::string> run = args;
    run.insert(run.end(), {"--format", formats[f]});
    ASSERT_NO_FATAL_FAILURE(StartShown(run));
    TypeBytes(pty, kCtrlF10);
    ASSERT_TRUE(WaitExit(pty));
    ASSERT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_TRUE(TerminalRestored(pty));
    answers[f] = pty.capturedStdout;
  }

  std::string shFile = dir + "/answers.sh";
  WriteFile(shFile, answers[0]);
  // Reads the answers as a calling script would. printf repeats its format for every argument,
  // which gives one NUL-ended item for each name, and the double quotes around each variable stop
  // the shell from splitting the value or expanding it as a glob.
  std::string printAll = "eval \"$(cat '" + shFile + "')\" && printf '%s\\0'";
  for (const std::string& name : names) printAll += " \"$" + name + "\"";
  for (const char* shell : {"bash", "dash"}) {
    std::vector<std::string> got = SplitNul(RunTool({shell, "-c", "cd '" + dir + "' && " + printAll}));
    // Must be an ASSERT: the loop below indexes got by the number of values. A shell that is not
    // installed or stops on a syntax error gives too few items and ends the test here, with the
    // answers printed.
    ASSERT_EQ(got.size(), values.size()) << shell << "\n" << answers[0];
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(got[i], expected(i)) << shell << " value " << i;
  }

  std::string jsonFile = dir + "/answers.json";
  WriteFile(jsonFile, answers[1]);
  // The names follow the file as arguments, so the values come back in the order of the fields.
  // They are written as raw UTF-8 bytes, whatever encoding Python picks for its output. A parse
  // error or a wrong status leaves the output empty, which the count below catches.
  std::vector<std::string> pyArgs = {
      "python3", "-c",
      "import json,sys\nd=json.load(open(sys.argv[1],encoding='utf-8'))\nassert d['status']=='finished'\n"
      "sys.stdout.buffer.write(b''.join(d['values'][k].encode()+b'\\0' for k in sys.argv[2:]))",
      jsonFile};
  pyArgs.insert(pyArgs.end(), names.begin(), names.end());
  std::vector<std::string> fromJson = SplitNul(RunTool(pyArgs));
  ASSERT_EQ(fromJson.size(), values.size()) << answers[1];
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(fromJson[i], expected(i)) << "json value " << i;

  std::vector<std::string> items = SplitNul(answers[2]);
  ASSERT_EQ(items.size(), values.size());
  // Only the first "=" parts name and value: the last value, "=x=", comes as "v27==x=".
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(items[i], names[i] + "=" + expected(i));

  EXPECT_FALSE(Exists(marker)) << "a value ran a command";
}

// A starting text with a control character or bytes that are not valid in
// the locale is refused before anything is drawn.
TEST_F(FormTest, ValuesThatCouldSpanLinesOrAreNotTextAreRefused) {
  struct Case {
    const char* what;
    std::string value;
    // The same two bytes are one letter in a UTF-8 locale and no text in the C locale, so the
    // locale has to be part of the case.
    const char* locale;
  } cases[] = {
      {"a tab", "a\tb", "C.UTF-8"},
      {"a newline", "a\nb", "C.UTF-8"},
      {"an escape", "\x1b[2J", "C.UTF-8"},
      {"bytes that are not UTF-8", "\xff\xfe", "C.UTF-8"},
      {"UTF-8 where the locale is ASCII", "\xc3\xa9", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    PtyOptions options = ScriptOptions(c.locale);
    // Started without waiting for the hint, which a refused form never draws.
    ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "a", "10", "A", "--value", "a", c.value}, options));
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 2"));
    EXPECT_NE(pty.capturedStderr.find("field \"a\": the value holds"), std::string::npos) << pty.capturedStderr;
    // The first newline is also the last byte, so there is exactly one line. With empty text both
    // sides would be npos and agree, so it is the search above that proves there is a message.
    EXPECT_EQ(pty.capturedStderr.find('\n'), pty.capturedStderr.size() - 1) << "one line";
    EXPECT_EQ(pty.capturedStdout, "");
    EXPECT_EQ(pty.log, "") << "nothing drawn";
  }
}

// Every exit status from its cause.
TEST_F(FormTest, EachExitStatusHasOneCause) {
  const std::vector<std::string> one = {"--field", "a", "10", "A", "--value", "a", "start"};
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    const char* keys;
    void (*act)(Pty&);
    const char* ending;
    const char* stdoutText;
    bool noTerminal = false;
    bool hangupSignal = true;  // the hang-up also comes as SIGHUP
  } cases[] = {
      {"Enter finishes", {}, "\r", nullptr, "exit 0", "a='start'\n"},
      {"Esc cancels", {}, "x\x1b", nullptr, "exit 1", ""},
      // (the x typed has replaced the starting value)
      {"Esc with --print-on-cancel", {"--print-on-cancel", "--format", "lines"}, "x\x1b", nullptr, "exit 1",
       "x\n"},
      {"a usage error", {"--bogus"}, "", nullptr, "exit 2", ""},
      {"no controlling terminal", {}, "", nullptr, "exit 3", "", true},
      {"a hang-up", {}, "", [](Pty& p) { HangUp(p); }, "exit 4", ""},
      {"input gone without SIGHUP", {}, "", [](Pty& p) { HangUp(p); }, "exit 4", "", false, false},
      {"the timeout", {"--timeout", "0.3"}, "", nullptr, "exit 124", ""},
      {"Ctrl-C", {}, "\x03", nullptr, "signal 2", ""},
      {"answers that cannot be written", {"--output", "/dev/full"}, "\r", nullptr, "exit 5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::vector<std::string> args = one;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    PtyOptions options = ScriptOptions();
    options.noControllingTerminal = c.noTerminal;
    options.forwardHangup = c.hangupSignal;
    ASSERT_NO_FATAL_FAILURE(StartForm(args, options));
    bool shown = std::string(c.ending) != "exit 2" && !c.noTerminal;
    if (shown) {
      ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty) << pty.capturedStderr;
      WaitQuiet(pty, 50);
    }
    TypeBytes(pty, c.keys);
    if (c.act) c.act(pty);
    ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
    EXPECT_TRUE(EndedWith(pty, c.ending)) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, c.stdoutText);
    if (shown && !c.act) {
      EXPECT_TRUE(TerminalRestored(pty));
    }
    if (!shown) {
      EXPECT_EQ(pty.log, "") << "nothing drawn";
    }
    bool quiet = std::string(c.ending) == "exit 0" || std::string(c.ending) == "exit 1" ||
                 std::string(c.ending) == "signal 2";
    if (!quiet) {
      EXPECT_TRUE(!pty.capturedStderr.empty() && pty.capturedStderr.find('\n') == pty.capturedStderr.size() - 1)
          << "one line: " << pty.capturedStderr;
    }
  }
}

// --check: a failure keeps the user in the field with the command's first
// line; a command past its time is killed with its children; the text
// reaches it on standard input only, so `$(...)` in it runs nothing.
TEST_F(FormTest, ChecksKeepTheUserTimeOutAndRunNothingOfTheText) {
  // grep -qx accepts only a whole line equal to "ok". The braces group without a subshell, so
  // "exit 1" ends the whole command with the status that counts as a refusal.
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "word", "20", "Word", "--check", "word",
                                      "grep -qx ok || { echo 'say ok'; echo ignored; exit 1; }"}));
  TypeBytes(pty, "no\r");
  ASSERT_TRUE(WaitForText(pty, 24, 3, "say ok")) << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 3);
  TypeKey(pty, VTERM_KEY_HOME);
  TypeBytes(pty, "ok\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_EQ(pty.capturedStdout, "word='ok'\n");
  EXPECT_EQ(pty.log.find("ignored"), std::string::npos);

  std::string dir = TempDir();
  std::string pids = dir + "/pids";
  Restart();
  // The shell writes its own process id, then that of its background sleep, and waits. This gives
  // the test both a parent and a child to look for, each of which would outlive the half second by
  // far.
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "word", "20", "Word", "--check-timeout", "0.5", "--check", "word",
                                      "echo $$ > " + pids + "; sleep 30 & echo $! >> " + pids + "; wait"}));
  TypeBytes(pty, "x\r");
  ASSERT_TRUE(WaitForText(pty, 24, 3, "the check took too long")) << ScreenDump(pty);
  std::ifstream in(pids);
  std::vector<pid_t> started;
  for (pid_t pid; in >> pid;) started.push_back(pid);
  ASSERT_EQ(started.size(), 2u);
  // SIGKILL has been sent to the check's process group; the processes are
  // gone (or dead, waiting to be reaped) within moments.
  auto running = [](pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows the command name in parentheses, so ") Z" marks a dead process that
    // is not yet reaped. When the process is gone the file cannot be opened, the line stays empty
    // and the answer is the same.
    return !line.empty() && line.find(") Z") == std::string::npos;
  };
  for (pid_t pid : started) {
    // At most 100 sleeps of 20 ms, so about two seconds for each process.
    for (int wait = 0; wait < 100 && running(pid); ++wait) usleep(20000);
    EXPECT_FALSE(running(pid)) << "process " << pid << " still runs";
  }
  TypeBytes(pty, "\x1b");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 1"));

  // Ctrl-C while a check runs ends the form by SIGINT, and the check with it
  // (in a session of its own, the terminal's signal would not reach it).
  std::string interrupted = dir + "/pids-interrupted";
  Restart();
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "word", "20", "Word", "--check", "word",
                                      "echo $$ > " + interrupted + "; sleep 30 & echo $! >> " + interrupted +
                                          "; wait"}));
  TypeBytes(pty, "x\r");
  auto checkStarted = [&] {
    std::ifstream in(interrupted);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    return pids;
  };
  // Ctrl-C must not come before the check has started both processes, or there would be nothing to
  // kill. The file is read afresh every 20 ms for up to five seconds; until it exists it simply
  // yields no numbers.
  for (int wait = 0; wait < 250 && checkStarted().size() < 2; ++wait) usleep(20000);
  started = checkStarted();
  ASSERT_EQ(started.size(), 2u);
  TypeBytes(pty, "\x03");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "signal 2"));
  EXPECT_TRUE(TerminalRestored(pty));
  for (pid_t pid : started) {
    for (int wait = 0; wait < 100 && running(pid); ++wait) usleep(20000);
    EXPECT_FALSE(running(pid)) << "process " << pid << " of the check still runs";
  }

  std::string marker = dir + "/marker";
  Restart();
  // The check reads all its input and succeeds, so the form finishes, and the marker could only
  // come from the text having been executed on the way.
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "word", "60", "Word", "--value", "word",
                                      "$(touch " + marker + ")", "--check", "word", "cat >/dev/null"}));
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_FALSE(Exists(marker)) << "the check ran the text";
}

// Bytes waiting in the terminal's input queue: what the shell would read
// next.
int PendingInput(const Pty& pty) {
  char name[128];
  if (ptsname_r(pty.master, name, sizeof name) != 0) return -1;
  // Opens the program's side of the terminal by its name. O_NOCTTY keeps the test process from
  // taking it as its own controlling terminal.
  int fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Stays -1 if the ioctl fails, as on the earlier returns, so a caller that expects 0 fails and
  // does not take an error for an empty queue.
  int pending = -1;
  ioctl(fd, FIONREAD, &pending);
  close(fd);
  return pending;
}

// Keys typed after the form has finished (here while its last check runs)
// are discarded: a pasted command never reaches the calling shell.
TEST_F(FormTest, KeysTypedAfterFinishingNeverReachTheShell) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "10", "A", "--check", "a", "sleep 0.4"}));
  TypeBytes(pty, "\r");
  // The pause has to let the form take the Enter and start the check, yet end before the check's
  // 0.4 seconds are over, so that the next bytes arrive while it runs.
  WaitQuiet(pty, 150);
  TypeBytes(pty, "echo pwned\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_EQ(pty.capturedStdout, "a=''\n");
  EXPECT_EQ(PendingInput(pty), 0) << "typed-ahead bytes left for the shell";
}

// A pasted text with line breaks stays in its field: it neither finishes
// the form nor leaves a line for the shell.
TEST_F(FormTest, AMultiLinePasteStaysInItsField) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "20", "A", "--field", "b", "5", "B"}));
  // Both kinds of line break are dropped, the lone newline and the CR LF pair, and the 16
  // characters that remain fit the field of 20. The second field's empty answer shows that no
  // break acted as Enter.
  TypePaste(pty, "one\ntwo\r\necho pwned\n");
  ASSERT_TRUE(WaitForText(pty, 3, 4, "onetwoecho pwned")) << ScreenDump(pty);
  EXPECT_TRUE(pty.status.running) << "the paste did not finish the form";
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_EQ(pty.capturedStdout, "a='onetwoecho pwned'\nb=''\n");
  EXPECT_EQ(PendingInput(pty), 0);
}

// --output FILE (created for its owner alone) and --output-fd N take the
// answers instead of standard output.
TEST_F(FormTest, AnswersGoToTheFileOrDescriptorNamed) {
  std::string dir = TempDir();
  std::string file = dir + "/answers";
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "10", "A", "--value", "a", "x", "--output", file}));
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_EQ(pty.capturedStdout, "");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "a='x'\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask leaves the permission bits and drops the file type, which st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Restart();
  std::string error;
  // The shell opens descriptor 3 on the same file and truncates it, so the "x" of the first run is
  // gone and the file must hold the second answer alone.
  ASSERT_TRUE(StartProgram(pty, {"/bin/sh", "-c", std::string(MORVANE_FORM) + " --field a 10 A --value a y --output-fd 3 3>" + file},
                           ScriptOptions(), &error));
  ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty);
  WaitQuiet(pty, 50);
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  std::ifstream again(file);
  std::stringstream fromFd;
  fromFd << again.rdbuf();
  EXPECT_EQ(fromFd.str(), "a='y'\n");
  EXPECT_EQ(pty.capturedStdout, "");
}

TEST_F(FormTest, AFormFileOnStandardInputWithAnUnknownKeyIsRefused) {
  PtyOptions options = ScriptOptions();
  options.extraEnv.push_back("MORVANE_TEST_FORM={\"fields\": [{\"name\": \"a\", \"length\": 3, \"label\": \"A\", "
                             "\"colour\": 1}]}");
  std::string error;
  ASSERT_TRUE(StartProgram(pty, {"/bin/sh", "-c", "printf '%s' \"$MORVANE_TEST_FORM\" | " MORVANE_FORM " --form -"},
                           options, &error));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 2"));
  EXPECT_EQ(pty.capturedStderr, "morvane-form: field \"a\": unknown key \"colour\"\n");
  EXPECT_EQ(pty.log, "");
}

// The line mode: plain prompts, a re-prompt with the message after a
// refused match, a hidden field never echoed, Ctrl-D as cancel.
TEST_F(FormTest, TheLineMode) {
  const std::vector<std::string> form = {
      "--field", "name", "20", "Name", "--match", "name", "^[A-Z]", "Start with a capital letter",
      "--field", "id", "8", "Member", "--readonly", "id", "--value", "id", "C-104",
      "--field", "pin", "6", "PIN", "--hidden", "pin", "--field", "born", "10", "Born",
      "--template", "born", "99/99/9999", "--value", "born", "01/01/2000"};
  struct Case {
    const char* how;
    std::vector<std::string> extra;
    const char* accessible;
  } cases[] = {{"--line", {"--line"}, ""}, {"ACCESSIBLE", {}, "1"}, {"TERM=dumb", {}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Restart();
    PtyOptions options = ScriptOptions("C.UTF-8", c.accessible);
    if (std::string(c.how) == "TERM=dumb") options.term = "dumb";
    std::vector<std::string> args = form;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_NO_FATAL_FAILURE(StartForm(args, options));
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.log.find("Name: ") != std::string::npos; }))
        << ScreenDump(pty);
    TypeBytes(pty, "bob\r");
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) {
      return p.log.find("Start with a capital letter\r\nName: ") != std::string::npos;
    })) << ScreenDump(pty);
    TypeBytes(pty, "Bob\r");
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.log.find("PIN: ") != std::string::npos; }))
        << ScreenDump(pty);
    EXPECT_NE(pty.log.find("Member: C-104\r\n"), std::string::npos) << "read-only: shown, not asked";
    TypeBytes(pty, "s3cr3t\r");
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) {
      return p.log.find("Born (99/99/9999) [01/01/2000]: ") != std::string::npos;
    })) << ScreenDump(pty);
    TypeBytes(pty, "\r");
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, "name='Bob'\nid='C-104'\npin='s3cr3t'\nborn='01/01/2000'\n");
    EXPECT_EQ(pty.log.find("s3cr3t"), std::string::npos) << "the hidden text was echoed";
    EXPECT_EQ(pty.log.find('\x1b'), std::string::npos) << "no colours, no cursor movement";
    EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
  }

  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--line", "--field", "a", "5", "A"}, ScriptOptions()));
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.log.find("A: ") != std::string::npos; }));
  TypeBytes(pty, "\x04");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 1")) << "Ctrl-D cancels";
  EXPECT_EQ(pty.capturedStdout, "");

  // The wait for a line ends at the timeout, with nothing typed.
  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--line", "--timeout", "0.3", "--field", "a", "5", "A"}, ScriptOptions()));
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.log.find("A: ") != std::string::npos; }));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 124")) << "the timeout";
  EXPECT_EQ(pty.capturedStdout, "");
}

}  // namespace
}  // namespace morvane::e2e
