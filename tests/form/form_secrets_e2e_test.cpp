// SPDX-License-Identifier: MIT
// A hidden field's text kept off the terminal and out of core files, in
// both modes: Ctrl-\ with core dumps allowed leaves no core, and a check's
// message that quotes the text shows it masked.
#include "form_test_support.h"

#include <dirent.h>

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

constexpr char kSecret[] = "Qz7kXw3pLm";

// The names of the files in `dir`.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

struct Mode {
  const char* name;
  std::vector<std::string> extra;
  bool line;
};
const Mode kModes[] = {{"screen", {}, false}, {"line", {"--line"}, true}};

// Waits for the form to be ready for typing in either mode.
bool WaitReady(FormTest& test, const Mode& mode, const std::string& prompt) {
  if (mode.line) return test.WaitForLog(prompt);
  bool shown = WaitForText(test.pty, 25, 1, "Enter: next field");
  WaitQuiet(test.pty, 50);
  return shown;
}

// With core dumps allowed (ulimit -c unlimited, a core file in the working
// folder), Ctrl-\ typed after the secret still ends the form by SIGQUIT
// with the terminal restored, and no core holds the secret.
TEST_F(FormTest, CtrlBackslashWithAHiddenTextLeavesNoCore) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Restart();
    std::string dir = TempDir();
    std::vector<std::string> args = {"--field", "pw", "12", "PIN", "--hidden", "pw"};
    args.insert(args.end(), mode.extra.begin(), mode.extra.end());
    ASSERT_NO_FATAL_FAILURE(StartFormAfter("cd " + dir + " && ulimit -c unlimited", args, ScriptOptions()));
    ASSERT_TRUE(WaitReady(*this, mode, "PIN: ")) << ScreenDump(pty);
    TypeBytes(pty, kSecret);
    WaitQuiet(pty, 100);
    TypeBytes(pty, "\x1c");
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "signal 3"));
    EXPECT_FALSE(pty.status.coreDumped) << "a core was dumped";
    std::vector<std::string> left = FilesIn(dir);
    EXPECT_EQ(left, std::vector<std::string>{});
    for (const std::string& name : left) unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
    if (mode.line) {
      EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
    } else {
      EXPECT_TRUE(TerminalRestored(pty));
    }
  }
}

// A check that quotes the hidden text in its refusal: the text is shown
// masked; one that writes it in parts (or in another case) gets the plain
// refusal. The text never reaches the terminal.
TEST_F(FormTest, ACheckMessageNeverShowsTheHiddenText) {
  struct Case {
    const char* what;
    const char* check;
    const char* shown;
  } cases[] = {
      {"quoted whole", "printf \"no user '%s'\\n\" \"$(cat)\"; exit 1", "no user '**********'"},
      {"in parts", "v=$(cat); echo \"no ${v%??????} or ${v#????}\"; exit 1", "the check refused the value"},
      {"in upper case", "tr a-z A-Z; exit 1", "**********"},
  };
  for (const Mode& mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ", " + c.what);
      Restart();
      std::vector<std::string> args = {"--field", "pw", "12", "PIN", "--hidden", "pw", "--check", "pw", c.check};
      args.insert(args.end(), mode.extra.begin(), mode.extra.end());
      ASSERT_NO_FATAL_FAILURE(StartForm(args, ScriptOptions()));
      ASSERT_TRUE(WaitReady(*this, mode, "PIN: ")) << ScreenDump(pty);
      TypeBytes(pty, std::string(kSecret) + "\r");
      if (mode.line) {
        EXPECT_TRUE(WaitForLog(std::string(c.shown) + "\r\nPIN: ")) << pty.log;
        TypeBytes(pty, "\x04");
      } else {
        EXPECT_TRUE(WaitForText(pty, 24, 3, c.shown)) << ScreenDump(pty);
        TypeBytes(pty, "\x1b");
      }
      ASSERT_TRUE(WaitExit(pty));
      EXPECT_TRUE(EndedWith(pty, "exit 1"));
      for (const std::string& part : {std::string(kSecret), std::string(kSecret).substr(0, 4),
                                      std::string(kSecret).substr(6)}) {
        EXPECT_EQ(pty.log.find(part), std::string::npos) << "\"" << part << "\" reached the terminal";
      }
    }
  }
}

// In the UTF-8 mode a hidden field keeps every character it takes, typed
// or given as its starting value, and none of them reaches the terminal.
TEST_F(FormTest, AHiddenFieldKeepsTextBeyondAscii) {
  const std::string typed = "p\xc3\xa4\xe2\x82\xacss";  // pä€ss
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Restart();
    std::vector<std::string> args = {"--field", "pw", "12", "PIN", "--hidden", "pw", "--field", "old", "12", "Old",
                                     "--hidden", "old", "--value", "old", "\xc3\xa4\xe2\x82\xac" "1"};
    args.insert(args.end(), mode.extra.begin(), mode.extra.end());
    ASSERT_NO_FATAL_FAILURE(StartForm(args, ScriptOptions()));
    ASSERT_TRUE(WaitReady(*this, mode, "PIN: ")) << ScreenDump(pty) << pty.capturedStderr;
    TypeText(pty, typed);
    TypeBytes(pty, "\r");
    if (mode.line) {
      ASSERT_TRUE(WaitForLog("Old [unchanged if empty]: ")) << pty.log;
    }
    TypeBytes(pty, "\r");
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, "pw='" + typed + "'\nold='\xc3\xa4\xe2\x82\xac" "1'\n");
    for (const char* part : {"\xc3\xa4", "\xe2\x82\xac"}) {
      EXPECT_EQ(pty.log.find(part), std::string::npos) << "a hidden character reached the terminal";
    }
  }
}

}  // namespace
}  // namespace morvane::e2e
