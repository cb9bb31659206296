// SPDX-License-Identifier: MIT
// The example `morvane-form --help` teaches, run as a script in bash and
// dash: it goes on with the answers only when the form was finished, and
// Esc, no terminal or a timeout stop it with the form's status.
#include "form_test_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

// The example of --help: its lines from the assignment to the eval,
// without their indent.
std::string DocumentedSnippet() {
  std::string help = RunTool({MORVANE_FORM, "--help"});
  std::size_t from = help.find("  answers=$(morvane-form");
  std::size_t evalAt = help.find("  eval \"$answers\"\n", from);
  if (from == std::string::npos || evalAt == std::string::npos) return {};
  std::string block = help.substr(from, help.find('\n', evalAt) + 1 - from);
  std::string snippet;
  for (std::size_t at = 0; at < block.size();) {
    std::size_t end = block.find('\n', at);
    std::string line = block.substr(at, end - at);
    snippet += line.substr(line.find_first_not_of(' ')) + "\n";
    at = end + 1;
  }
  return snippet;
}

// A folder whose `morvane-form` runs the built command, with `more`
// arguments after the script's own.
std::string CommandFolder(const std::string& more) {
  std::string dir = TempDir();
  std::string wrapper = dir + "/morvane-form";
  WriteFile(wrapper, "#!/bin/sh\nexec '" + std::string(MORVANE_FORM) + "' \"$@\"" + more + "\n");
  chmod(wrapper.c_str(), 0755);
  return dir;
}

TEST_F(FormTest, TheDocumentedSnippetStopsTheScriptUnlessFinished) {
  std::string snippet = DocumentedSnippet();
  ASSERT_NE(snippet, "") << "no example in --help";
  std::string script = TempDir() + "/script";
  WriteFile(script, snippet + "echo \"went on: [$name] [$age]\"\n");
  struct Case {
    const char* what;
    const char* keys;
    const char* more;  // after the snippet's arguments
    bool noTerminal;
    const char* ending;
    const char* printed;
  } cases[] = {
      {"finished", "Ann\r42\r", "", false, "exit 0", "went on: [Ann] [42]\n"},
      {"Esc", "Ann\x1b", "", false, "exit 1", ""},
      {"a timeout", "", " --timeout 0.3", false, "exit 124", ""},
      {"no terminal", "", "", true, "exit 3", ""},
  };
  for (const char* shell : {"/bin/bash", "/bin/dash"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shell) + ", " + c.what);
      Restart();
      PtyOptions options = ScriptOptions();
      options.noControllingTerminal = c.noTerminal;
      options.extraEnv.push_back("PATH=" + CommandFolder(c.more) + ":/usr/bin:/bin");
      std::string error;
      ASSERT_TRUE(StartProgram(pty, {shell, script}, options, &error)) << error;
      if (*c.keys) {
        ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty) << pty.capturedStderr;
        WaitQuiet(pty, 50);
        TypeBytes(pty, c.keys);
      }
      ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
      EXPECT_TRUE(EndedWith(pty, c.ending)) << pty.capturedStderr;
      EXPECT_EQ(pty.capturedStdout, c.printed);
    }
  }
}

}  // namespace
}  // namespace morvane::e2e
