// SPDX-License-Identifier: MIT
// What the morvane-form end-to-end tests share: the command started as a
// script runs it (standard input /dev/null, standard output a pipe, standard
// error captured) on a pseudo-terminal read back through libvterm, and a few
// helpers for files and other programs.
#pragma once

#include "e2e_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::e2e {

inline const std::string kCtrlF10 = "\x1b[21;5~";

// Runs `argv` to its end and returns what it wrote on standard output.
inline std::string RunTool(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return "(no pipe)";
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return text;
}

inline std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    items.push_back(text.substr(start, end - start));
  }
  return items;
}

inline std::string TempDir() {
  char path[] = "/tmp/morvane-form-test-XXXXXX";
  return mkdtemp(path) ? path : "/tmp";
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many times `text` occurs in `log`.
inline int Occurrences(const std::string& log, const std::string& text) {
  int count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

struct FormTest : E2eTest {
  // The command as a script runs it: stdin /dev/null, stdout a pipe,
  // stderr captured, UTF-8 locale.
  PtyOptions ScriptOptions(const std::string& locale = "C.UTF-8", const std::string& accessible = "") {
    PtyOptions options = TestOptions();
    options.stdinIsTty = false;
    options.stdoutIsTty = false;
    options.captureStderr = true;
    options.extraEnv.push_back("LC_ALL=" + locale);
    options.extraEnv.push_back("ACCESSIBLE=" + accessible);
    return options;
  }
  void StartForm(std::vector<std::string> args, PtyOptions options) {
    args.insert(args.begin(), MORVANE_FORM);
    std::string error;
    ASSERT_TRUE(StartProgram(pty, args, options, &error)) << error;
  }
  // The command run by `sh -c`, after `setup` (a shell command line) and
  // `exec`: for the terminal or the limits a caller leaves behind.
  void StartFormAfter(const std::string& setup, const std::vector<std::string>& args, PtyOptions options) {
    std::string line = setup + " && exec \"$0\" \"$@\"";
    std::vector<std::string> argv = {"/bin/sh", "-c", line, MORVANE_FORM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    ASSERT_TRUE(StartProgram(pty, argv, options, &error)) << error;
  }
  // Starts the form and waits for its key hint.
  void StartShown(std::vector<std::string> args) {
    ASSERT_NO_FATAL_FAILURE(StartForm(std::move(args), ScriptOptions()));
    ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty) << pty.capturedStderr;
    WaitQuiet(pty, 50);
  }
  // Waits until the terminal log shows `text` at least `times` times.
  bool WaitForLog(const std::string& text, int times = 1) {
    return WaitFor(pty, [&](const Pty& p) { return Occurrences(p.log, text) >= times; });
  }
  void Restart() {
    ClosePty(pty);
    pty = Pty{};
  }
};

}  // namespace morvane::e2e
