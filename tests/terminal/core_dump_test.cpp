// SPDX-License-Identifier: MIT
// While the editor holds a hidden text no core file can be written: a
// Ctrl-\ typed into a hidden field ends the program by SIGQUIT without a
// core, with the terminal restored; the setting found comes back after.
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include "pty_child.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::Child;
using test::Difference;
using test::Finish;
using test::Say;
using test::SettingsOf;
using test::Start;
using test::WaitForLine;

// Whether a fault now would leave a core file, by what the system offers
// to prevent one.
bool CoreDumpPossible() {
#ifdef PR_GET_DUMPABLE
  if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0) return false;
#endif
  rlimit limit{};
  return getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0;
}

// One field of 12 cells, hidden or not.
struct OneField {
  FieldTable table;
  explicit OneField(bool hidden) {
    FieldOptions options;
    options.hidden = hidden;
    table.Add(5, 10, 12, AnyText, {}, options);
  }
  EditResult Edit() { return EditFields(table); }
};

TEST(CoreDumps, NoneWhileTheEditorHoldsAHiddenTextAndAsFoundAfter) {
  // Core files allowed as far as the hard limit lets, for the test's span.
  rlimit found{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &found), 0);
  rlimit allowed = found;
  allowed.rlim_cur = found.rlim_max;
  setrlimit(RLIMIT_CORE, &allowed);
  if (!CoreDumpPossible()) GTEST_SKIP() << "core files are not allowed here at all";
  for (bool hidden : {true, false}) {
    OpenHeadlessConsole();
    bool possibleBefore = CoreDumpPossible();
    bool possibleDuring = true;
    editorSettings.enterHook = [&](int) { possibleDuring = CoreDumpPossible(); };
    FeedKeyBytes("pw\r");
    OneField form(hidden);
    EXPECT_EQ(form.Edit(), EditResult::Finished);
    editorSettings = EditorSettings{};
    EXPECT_EQ(possibleDuring, !hidden && possibleBefore) << "hidden " << hidden;
    EXPECT_EQ(CoreDumpPossible(), possibleBefore) << "hidden " << hidden;
    CloseConsole();
  }
  setrlimit(RLIMIT_CORE, &found);
}

// The child dumps in a directory of its own, which goes again after.
int EditUntilQuit(int report, bool hidden) {
  rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_CORE, &unlimited);
  if (!OpenConsole()) return 1;
  editorSettings.enterHook = [report](int) { Say(report, "editing"); };
  OneField form(hidden);
  form.Edit();
  return 0;
}

TEST(CoreDumps, CtrlBackslashInAHiddenFieldEndsBySigquitWithoutACore) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("morvane-core-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  bool dumpsHere = false;
  for (bool hidden : {false, true}) {
    Child child;
    static bool hiddenField;
    static const std::filesystem::path* where;
    hiddenField = hidden;
    where = &dir;
    Start(child, [](int report) {
      if (chdir(where->c_str()) != 0) return 1;
      return EditUntilQuit(report, hiddenField);
    });
    termios before = child.found;
    ASSERT_TRUE(WaitForLine(child, "editing")) << child.lines;
    test::TypeToChild(child, "Qz7kXw3p");
    usleep(100 * 1000);
    test::TypeToChild(child, "\x1c");
    int status = Finish(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT) << "hidden " << hidden;
    EXPECT_EQ(Difference(before, SettingsOf(child)), "") << "hidden " << hidden;
    if (!hidden) {
      // Without a hidden field the program dumps as usual, where this
      // system writes core files at all: the check below means something.
      dumpsHere = WCOREDUMP(status);
    } else {
      EXPECT_FALSE(WCOREDUMP(status)) << "a core holds the hidden text";
    }
  }
  std::filesystem::remove_all(dir);
  if (!dumpsHere) GTEST_SKIP() << "this system writes no core files (core_pattern, limits)";
}

}  // namespace
}  // namespace morvane
