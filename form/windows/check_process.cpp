// SPDX-License-Identifier: MIT
// A field's --check on Windows: `cmd.exe /d /c COMMAND` (no AutoRun), the
// text on its standard input through a pipe, its output read through two
// more, with no console of the form's to reach (CREATE_NO_WINDOW), in a job
// object that is killed, with everything the command started, when the
// check ends, at its time limit, and with the form itself.
#include "field_checks.h"

#include "windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace morvane::form {

namespace {

// The most of each output stream kept: only its first line is shown.
constexpr std::size_t kKeptOutput = 4096;

// The job of the check that runs now, for KillRunningCheck.
std::atomic<HANDLE> runningJob{nullptr};

std::string FirstLine(const std::string& text) {
  std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return {};
  std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A pipe whose one end, `childEnd` (0 the read end, 1 the write end), the
// check inherits.
bool MakePipe(HANDLE ends[2], int childEnd) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&ends[0], &ends[1], &inherit, 0)) return false;
  SetHandleInformation(ends[1 - childEnd], HANDLE_FLAG_INHERIT, 0);
  return true;
}

void CloseBoth(HANDLE ends[2]) {
  for (int i = 0; i < 2; ++i) {
    if (ends[i]) CloseHandle(ends[i]);
    ends[i] = nullptr;
  }
}

void ReadKept(HANDLE from, std::string& kept) {
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(from, buf, sizeof buf, &n, nullptr) && n > 0) {
    kept.append(buf, std::min<std::size_t>(n, kKeptOutput - std::min(kKeptOutput, kept.size())));
  }
}

void WriteText(HANDLE to, std::string text) {
  std::size_t done = 0;
  DWORD n = 0;
  while (done < text.size() &&
         WriteFile(to, text.data() + done, static_cast<DWORD>(text.size() - done), &n, nullptr)) {
    done += n;
  }
  CloseHandle(to);
}

// cmd.exe from the system's own folder, never one found on the PATH.
std::wstring CmdPath() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(dir, n) + L"\\cmd.exe";
}

// The job the check runs in: killed as a whole, and with the form when the
// form ends first, since the form holds its only handle.
HANDLE MakeJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

}  // namespace

// Unused here: a check is found by its job.
volatile sig_atomic_t runningCheckGroup = 0;

void KillRunningCheck() {
  HANDLE job = runningJob.load();
  if (job) TerminateJobObject(job, 1);
}

CheckOutcome RunCheck(const std::string& command, const std::string& fieldName, std::string_view text,
                      CheckClock::time_point deadline, const std::function<void()>& whileSlow) {
  HANDLE in[2]{}, out[2]{}, err[2]{};
  if (!MakePipe(in, 0) || !MakePipe(out, 1) || !MakePipe(err, 1)) {
    CloseBoth(in), CloseBoth(out), CloseBoth(err);
    return {.message = "the check could not be started (no pipe)"};
  }
  HANDLE job = MakeJob();
  if (!job) {
    CloseBoth(in), CloseBoth(out), CloseBoth(err);
    return {.message = "the check could not be started (no job object)"};
  }

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in[0];
  start.hStdOutput = out[1];
  start.hStdError = err[1];
  PROCESS_INFORMATION process{};
  std::wstring app = CmdPath();
  std::wstring line = L"cmd.exe /d /c " + WideFromUtf8(command);
  // The check's environment: ours, with MORVANE_FORM_FIELD naming the field
  // (set around the start only; the form runs one check at a time).
  SetEnvironmentVariableW(L"MORVANE_FORM_FIELD", WideFromUtf8(fieldName).c_str());
  // Started suspended, so that it is in the job before it can start
  // anything of its own.
  BOOL started = CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                nullptr, &start, &process);
  DWORD startError = GetLastError();
  SetEnvironmentVariableW(L"MORVANE_FORM_FIELD", nullptr);
  CloseHandle(in[0]), CloseHandle(out[1]), CloseHandle(err[1]);
  if (!started) {
    CloseHandle(in[1]), CloseHandle(out[0]), CloseHandle(err[0]), CloseHandle(job);
    return {.message = "the check could not be started (" +
                       std::string(startError == ERROR_FILE_NOT_FOUND ? "no cmd.exe" : "CreateProcess failed") + ")"};
  }
  AssignProcessToJobObject(job, process.hProcess);
  runningJob = job;
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  // Each stream on a thread of its own, so that none of them waits on
  // another: the text fed, both outputs read until they close.
  std::string stdoutText, stderrText;
  std::thread feeder(WriteText, in[1], std::string(text));
  std::thread outReader(ReadKept, out[0], std::ref(stdoutText));
  std::thread errReader(ReadKept, err[0], std::ref(stderrText));
  // Until the deadline; once, after kSlowCheck, `whileSlow` is told.
  auto waitUntil = [&](CheckClock::time_point until) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - CheckClock::now()).count();
    DWORD ms = left <= 0 ? 0 : left >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(left);
    return WaitForSingleObject(process.hProcess, ms) != WAIT_TIMEOUT;
  };
  CheckClock::time_point slowAt = CheckClock::now() + kSlowCheck;
  bool ended = false;
  if (whileSlow && slowAt < deadline) {
    ended = waitUntil(slowAt);
    if (!ended) whileSlow();
  }
  if (!ended) ended = waitUntil(deadline);
  bool timedOut = !ended;
  // The check, and everything it started, is done with: what it left
  // running may hold the outputs open, and the readers end once it is gone.
  runningJob = nullptr;
  TerminateJobObject(job, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  feeder.join();
  outReader.join();
  errReader.join();
  CloseHandle(out[0]), CloseHandle(err[0]);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(job);

  std::string first = FirstLine(stdoutText);
  if (first.empty()) first = FirstLine(stderrText);
  bool printed = !first.empty();
  if (timedOut) return {.timedOut = true, .printed = printed, .message = printed ? first : "the check took too long"};
  if (status == 0) return {.passed = true};
  if (!printed) first = "the check failed (status " + std::to_string(status) + ")";
  return {.printed = printed, .message = first};
}

}  // namespace morvane::form
