// SPDX-License-Identifier: MIT
// The wine step: a wine server kept for its length, wine's background
// programs started once with their output nowhere (so that none holds the
// measured terminal), then the two demos typed at in turn.
#include "wine_step.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace morvane::bench {

namespace {

// Runs `argv` with `env` added, every standard stream on /dev/null, and
// waits up to `limit` for it. Its exit status, or -1 if it did not start
// or end in time (it is killed then).
int RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& env, Millis limit) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    for (const std::string& assignment : env) {
      std::size_t eq = assignment.find('=');
      setenv(assignment.substr(0, eq).c_str(), assignment.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  auto deadline = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(Millis(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// wine's settings for the step: the prefix beside the build where it has
// been made, no debugging output.
std::vector<std::string> WineEnvironment(const std::string& windowsDemo) {
  std::vector<std::string> env{"WINEDEBUG=-all", "LANG=C.UTF-8"};
  std::string prefix = FolderOf(FolderOf(windowsDemo)) + "/wine";
  if (access((prefix + "/system.reg").c_str(), R_OK) == 0) env.push_back("WINEPREFIX=" + prefix);
  return env;
}

// The wine server beside `wine`, else the one on the PATH.
std::string WineServer(const std::string& wine) {
  std::string beside = FolderOf(wine) + "/wineserver";
  return access(beside.c_str(), X_OK) == 0 ? beside : std::string("wineserver");
}

// A first start of a prefix makes it, which takes a while.
constexpr Millis kWineStartLimit(120000);
constexpr Millis kDemoStartLimit(30000);

}  // namespace

WineFigures MeasureUnderWine(const std::string& wine, const std::string& windowsDemo,
                             const std::string& posixDemo, int keys) {
  WineFigures figures;
  figures.keys = keys;
  if (access(windowsDemo.c_str(), R_OK) != 0) {
    figures.notMeasured = "no Windows build (`morvane-demo.exe`; scripts/test-windows.sh makes it)";
    return figures;
  }
  if (wine.empty() || access(wine.c_str(), X_OK) != 0) {
    figures.notMeasured = "wine not found";
    return figures;
  }
  if (posixDemo.empty()) {
    figures.notMeasured = "no morvane-demo to set it beside";
    return figures;
  }
  std::vector<std::string> env = WineEnvironment(windowsDemo);
  std::string server = WineServer(wine);
  // The server ends only when told: status 0 is a new one, ours to end;
  // another status, most often, one already running for the prefix.
  bool ourServer = RunQuietly({server, "-p"}, env, Millis(10000)) == 0;
  RunQuietly({wine, "cmd.exe", "/c", "exit"}, env, kWineStartLimit);

  std::vector<std::string> errors;
  auto measured =
      OverwriteInTurn({{wine, {windowsDemo}, env}, {posixDemo, {}, {}}}, keys, kDemoStartLimit, errors);
  if (!measured[0]) {
    figures.notMeasured = "the Windows build under wine: " + errors[0];
  } else if (!measured[1]) {
    figures.notMeasured = "morvane-demo: " + errors[1];
  } else if (measured[0]->samples == 0 || measured[1]->samples == 0) {
    figures.notMeasured = "no typed letter was answered";
  } else {
    figures.windows = *measured[0];
    figures.posix = *measured[1];
  }
  if (ourServer) RunQuietly({server, "-k"}, env, Millis(10000));
  return figures;
}

}  // namespace morvane::bench
