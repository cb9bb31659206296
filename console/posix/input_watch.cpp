// SPDX-License-Identifier: MIT
// The input watcher (see input_watch.h).
//
// Who may touch the kept bytes: the watcher while `away` is set and it has
// set `busy`, the console's thread while it holds the watcher. Holding
// clears `away` and then waits for `busy` to clear; the watcher sets `busy`
// and then checks `away` again (both sequentially consistent), so at most
// one side is ever inside. A watcher that cannot go on (the console reads,
// raw mode is given back, the buffer is full, the read failed) parks on its
// wake pipe; a release or a resume wakes it. After a release it first
// waits kGraceMs: a program back for its next key within that never meets
// the watcher at all, so typing and pasting run as without it.
#include "console/posix/input_watch.h"

#include "console/keys/input_wipe.h"
#include "console/vt/input_wait.h"
#include "console/posix/fd_wait.h"
#include "console/posix/pipe.h"
#include "console/posix/terminal_state.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace morvane::detail {
namespace {

// Room for what arrives while the program works: a long paste fits; once
// full, the rest waits in the terminal until the next key read.
constexpr std::size_t kKeptBytes = 16 * 1024;
// The most of the console's undecoded bytes carried over: more than any
// sequence the decoder waits for.
constexpr std::size_t kMaxCarried = 128;
// Places where what waited settled before the next bytes came.
constexpr int kMaxSettlePoints = 16;
// The most signal keys raised from one read.
constexpr int kMaxRaised = 8;
constexpr std::size_t kStackBytes = 128 * 1024;
// How long the program has the keyboard before the watcher reads: well
// inside the 100 ms in which a typed signal key must act.
constexpr int kGraceMs = 30;

struct Watch {
  // The console's thread only (a forked child forgets the watcher at once);
  // `running` and `wakeWrite` are read by signal handlers too (a resume
  // wakes the watcher).
  std::atomic<bool> running{false};
  bool childHandlerSet = false;
  pthread_t thread{};
  int in = -1;
  int wakeRead = -1;
  std::atomic<int> wakeWrite{-1};
  SignalChars chars;

  std::atomic<int> away{0};    // the console is not reading keys
  std::atomic<int> busy{0};    // the watcher is inside
  std::atomic<int> parked{0};  // the watcher sleeps on its wake pipe
  std::atomic<int> quit{0};
  std::atomic<unsigned> releases{0};  // counts the console's releases

  // Kept bytes: `carried` bytes of the console's own first (never handed
  // back), then what the watcher read. Owned as described above.
  char* bytes = nullptr;
  std::size_t carried = 0;
  std::size_t size = 0;
  std::size_t scanned = 0;  // looked at up to here; the rest has begun a sequence
  std::size_t settlePoints[kMaxSettlePoints] = {};
  int settleCount = 0;
  std::size_t taken = 0;  // handed to the console so far while held
  SignalScan scan;
  DecoderState decoder;
  int escDelayMs = kDefaultEscDelayMs;
  std::int64_t lastArrivalMs = 0;
  // The buffer was full at the last read: what waited in the terminal
  // since came while nobody read, so no quiet can be timed across it.
  bool waitedFull = false;
  std::size_t used = 0;  // the most bytes held since the last wipe
  std::atomic<bool> stalled{false};  // full, or the read failed: wait for a release
};

Watch watch;

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool RawNow() { return terminalShared.raw.load() != 0; }

void Wake() {
  char byte = 1;
  ssize_t ignored = write(watch.wakeWrite, &byte, 1);  // a full pipe wakes it as well
  (void)ignored;
}

void DrainWake() {
  char sink[64];
  while (read(watch.wakeRead, sink, sizeof sink) > 0) {
  }
}

// Sleeps on the wake pipe unless `mayGoOn` already holds again.
template <typename Condition>
void Park(Condition mayGoOn) {
  watch.parked.store(1);
  if (!mayGoOn() && !watch.quit.load()) {
    WaitForDescriptor(watch.wakeRead, false, -1);
  }
  DrainWake();
  watch.parked.store(0);
}

bool Enter() {
  watch.busy.store(1);
  if (watch.away.load()) return true;
  watch.busy.store(0);
  return false;
}

void Leave() { watch.busy.store(0); }

void AddSettlePoint(std::size_t at) {
  if (watch.settleCount > 0 && watch.settlePoints[watch.settleCount - 1] == at) return;
  if (watch.settleCount < kMaxSettlePoints) watch.settlePoints[watch.settleCount++] = at;
}

// What began a sequence (or a paste) before now and has waited its time out
// without going on settles, as the console would have settled it.
void SettleIfWaitedOut(std::int64_t now) {
  std::string_view rest(watch.bytes + watch.scanned, watch.size - watch.scanned);
  DecoderState state = watch.decoder;
  state.inPaste = watch.scan.inPaste;
  auto wait = SettleAfter(PendingWait(rest, state), watch.escDelayMs);
  if (!wait || now - watch.lastArrivalMs < wait->count()) return;
  // A cut-off sequence holds no signal key: only where scanning stands moves.
  FindSignalKey(rest.data(), rest.size(), true, watch.chars, watch.scan);
  watch.scan.inPaste = false;  // a paste without its end marker ends
  watch.scanned = watch.size;
  AddSettlePoint(watch.size);
}

// Looks through the new bytes: each signal key found is taken out and
// noted in `raised`; returns how many.
int ScanNewBytes(int* raised) {
  int count = 0;
  for (;;) {
    SignalKeySpan span = FindSignalKey(watch.bytes + watch.scanned, watch.size - watch.scanned, false,
                                       watch.chars, watch.scan);
    if (span.sig == 0) {
      watch.scanned += span.end;
      return count;
    }
    std::size_t begin = watch.scanned + span.begin;
    std::size_t end = watch.scanned + span.end;
    if (begin < watch.carried) {
      // Begun in the console's own bytes: the console raises it itself.
      watch.scanned = end;
      continue;
    }
    std::memmove(watch.bytes + begin, watch.bytes + end, watch.size - end);
    watch.size -= end - begin;
    watch.scanned = begin;
    if (count < kMaxRaised) raised[count++] = span.sig;
  }
}

// Reads what is there; false when nothing more can be read until a release.
int ReadAndScan(int* raised) {
  std::int64_t now = NowMs();
  // Back after the buffer was full: a paste or a sequence that went on
  // arriving meanwhile has been quiet only from this read on.
  if (watch.waitedFull) {
    watch.lastArrivalMs = now;
    watch.waitedFull = false;
  }
  SettleIfWaitedOut(now);
  if (watch.size == kKeptBytes) {
    watch.stalled.store(true);
    watch.waitedFull = true;
    return 0;
  }
  ssize_t got = read(watch.in, watch.bytes + watch.size, kKeptBytes - watch.size);
  if (got <= 0) {
    // End of file, a hang-up, a read in the background: the console's own
    // read finds out what it is.
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) watch.stalled.store(true);
    return 0;
  }
  watch.size += static_cast<std::size_t>(got);
  watch.used = std::max(watch.used, watch.size);
  watch.lastArrivalMs = now;
  return ScanNewBytes(raised);
}

bool MayRead() { return watch.away.load() && RawNow() && !watch.stalled.load(); }

// Reads and scans until the program is back for its keys (or the terminal
// is given back), once it has had the keyboard since release `since`.
void WatchUntilBack(unsigned since) {
  while (!watch.quit.load() && MayRead() && watch.releases.load() == since) {
    WaitedFd fds[2] = {{watch.in, false, false}, {watch.wakeRead, false, false}};
    if (WaitForDescriptors(fds, 2, -1) < 0) {
      // Anything but a signal would only come back at once: wait for a release.
      if (errno != EINTR) watch.stalled.store(true);
      continue;
    }
    if (fds[1].ready) DrainWake();
    if (!fds[0].ready) continue;
    // Back meanwhile: the console reads these bytes itself.
    if (watch.releases.load() != since || !RawNow() || !Enter()) return;
    int raised[kMaxRaised];
    int count = ReadAndScan(raised);
    Leave();
    // As the terminal driver would: to the program's process group.
    for (int i = 0; i < count; ++i) kill(0, raised[i]);
  }
}

void* WatchLoop(void*) {
  while (!watch.quit.load()) {
    if (!MayRead()) {
      Park(MayRead);
      continue;
    }
    // The program has the keyboard. Watch only once it has kept it for a
    // moment: one back for its next key within that (an editor between two
    // keys, a paste being typed in) reads its keys itself, undisturbed.
    unsigned since = watch.releases.load();
    if (WaitForDescriptor(watch.wakeRead, false, kGraceMs) > 0) DrainWake();
    if (watch.releases.load() != since) continue;
    WatchUntilBack(since);
  }
  return nullptr;
}

// A handler that wakes the watcher sees -1 before the descriptor closes,
// never a number reused for another file.
void ClosePipe() {
  int readEnd = watch.wakeRead;
  int writeEnd = watch.wakeWrite;
  watch.wakeRead = watch.wakeWrite = -1;
  if (readEnd >= 0) close(readEnd);
  if (writeEnd >= 0) close(writeEnd);
}

// Wipes every byte held since the last wipe (typed secrets among them).
void ForgetKept() {
  if (watch.bytes) WipeBytes(watch.bytes, watch.used);
  watch.used = 0;
  watch.carried = watch.size = watch.scanned = watch.taken = 0;
  watch.settleCount = 0;
}

// In a child the fork made: there is no watcher thread there. What it
// kept is wiped and its pipe closed, so the child has nothing of it.
void ForgetInChild() {
  if (!watch.running) return;
  watch.running = false;
  ForgetKept();
  ClosePipe();
}

}  // namespace

bool StartInputWatch(int inFd, const SignalChars& chars) {
  if (watch.running || inFd < 0) return false;
  if (!watch.childHandlerSet) watch.childHandlerSet = pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
  if (!watch.childHandlerSet) return false;
  int fds[2];
  if (!OpenNonBlockingPipe(fds)) return false;
  watch.wakeRead = fds[0];
  watch.wakeWrite = fds[1];
  // Kept for the program's life; its pages are touched only as bytes come.
  if (!watch.bytes) watch.bytes = new char[kKeptBytes];
  ForgetKept();
  watch.in = inFd;
  watch.chars = chars;
  watch.scan = {};
  watch.decoder = {};
  watch.escDelayMs = kDefaultEscDelayMs;
  watch.lastArrivalMs = NowMs();
  watch.waitedFull = false;
  watch.stalled.store(false);
  watch.away.store(0);  // held until the console hands the keyboard over
  watch.busy.store(0);
  watch.parked.store(0);
  watch.quit.store(0);

  // The thread starts with every signal blocked: the program's handlers
  // keep running in the program's own thread.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::max<std::size_t>(kStackBytes, PTHREAD_STACK_MIN));
  bool started = pthread_create(&watch.thread, &attr, WatchLoop, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!started) {
    ClosePipe();
    return false;
  }
  watch.running = true;
  return true;
}

void StopInputWatch() {
  if (!watch.running) return;
  watch.running = false;
  watch.quit.store(1);
  Wake();
  pthread_join(watch.thread, nullptr);
  ClosePipe();
  ForgetKept();
}

void HoldInputWatch() {
  if (!watch.running) return;
  watch.away.store(0);
  while (watch.busy.load()) sched_yield();
  watch.taken = watch.carried;
}

std::size_t TakeWatchedInput(char* out, std::size_t capacity, bool* settleFirst, int* ageMs) {
  *settleFirst = false;
  *ageMs = 0;
  if (!watch.running || watch.away.load()) return 0;
  std::size_t from = watch.taken;
  if (from >= watch.size) return 0;
  std::size_t to = std::min(watch.size, from + capacity);
  for (int i = 0; i < watch.settleCount; ++i) {
    std::size_t point = watch.settlePoints[i];
    if (point == from) *settleFirst = true;
    if (point > from && point < to) to = point;
  }
  std::memcpy(out, watch.bytes + from, to - from);
  watch.taken = to;
  // After a full buffer the newest byte's age says nothing of the bytes
  // that have waited in the terminal since: the quiet counts from now.
  std::int64_t age = watch.waitedFull ? 0 : NowMs() - watch.lastArrivalMs;
  *ageMs = static_cast<int>(std::clamp<std::int64_t>(age, 0, 1'000'000));
  return to - from;
}

bool WatchedInputLeft() { return watch.running && !watch.away.load() && watch.taken < watch.size; }

// What the console has not taken yet (it takes no more while keys wait)
// moves to the front for its next read; scanning goes on where it stands.
void KeepUntaken() {
  std::size_t from = watch.taken;
  if (from == 0) return;
  std::size_t left = watch.size - from;
  std::memmove(watch.bytes, watch.bytes + from, left);
  WipeBytes(watch.bytes + left, watch.used - left);
  watch.used = watch.size = left;
  watch.scanned = watch.scanned > from ? watch.scanned - from : 0;
  int kept = 0;
  for (int i = 0; i < watch.settleCount; ++i) {
    if (watch.settlePoints[i] >= from) watch.settlePoints[kept++] = watch.settlePoints[i] - from;
  }
  watch.settleCount = kept;
  watch.carried = watch.taken = 0;
}

void ReleaseInputWatch(const WatchContext& context) {
  if (!watch.running) return;
  if (watch.taken < watch.size) {
    // Room was made only if something was taken: a full watcher sleeps on
    // while the console works through the keys it has.
    bool room = watch.taken > 0;
    KeepUntaken();
    if (room) watch.stalled.store(false);
    watch.releases.fetch_add(1);
    watch.away.store(1);
    if (!watch.stalled.load() && watch.parked.load()) Wake();
    return;
  }
  ForgetKept();
  std::string_view carried = context.pending;
  if (carried.size() > kMaxCarried) carried.remove_prefix(carried.size() - kMaxCarried);
  if (!carried.empty()) std::memcpy(watch.bytes, carried.data(), carried.size());
  watch.carried = watch.size = watch.used = carried.size();
  watch.scanned = 0;
  watch.decoder = context.decoder;
  watch.scan.inPaste = context.decoder.inPaste;
  watch.escDelayMs = context.escDelayMs;
  watch.lastArrivalMs = NowMs() - context.ageMs;
  watch.waitedFull = false;
  watch.stalled.store(false);
  watch.releases.fetch_add(1);
  watch.away.store(1);
  if (watch.parked.load()) Wake();
}

void WakeInputWatch() {
  if (watch.running && watch.wakeWrite >= 0) Wake();
}

}  // namespace morvane::detail
