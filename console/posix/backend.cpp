// SPDX-License-Identifier: MIT
// The console's back end on a POSIX terminal (console/backend/backend.h): the
// terminal's bytes decoded into keys, with the waits a begun sequence,
// a lone Esc or a paste settles after; the model painted as the difference
// from what the terminal shows; the input watcher held while the console
// reads keys and released when they go to the program.
#include "console/backend/backend.h"

#include "console/posix/input_watch.h"
#include "console/posix/locale_input.h"
#include "console/posix/terminal.h"
#include "console/posix/terminal_state.h"
#include "console/screen/window.h"
#include "console/vt/input_wait.h"
#include "console/vt/key_decoder.h"
#include "console/vt/render.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace morvane::detail {

namespace {

using Clock = std::chrono::steady_clock;

struct VtState {
  bool inputLost = false;
  // Terminal input not yet decoded, and when its last byte arrived: what
  // has begun settles a wait (by its kind, see vt/input_wait.h) after that.
  // Wiped as its bytes move on, like the key queue.
  InputBytes pendingBytes;
  DecoderState decoder;
  Clock::time_point lastInput;
  int escDelayMs = kDefaultEscDelayMs;

  // What the terminal shows, and the bytes of the next update.
  ShownState shown;
  TerminalCaps caps;
  std::string out;
};

VtState vt;

// Sends the model's changes to the terminal, through the window a smaller
// terminal shows of the page.
void Flush(ScreenModel& model) {
  if (TerminalTakeRepaint()) vt.shown.valid = false;
  if (!vt.shown.valid) TerminalSize(&vt.shown.rows, &vt.shown.cols);
  vt.out.clear();
  RenderWindow(model, vt.shown, vt.caps, vt.out);
  if (!vt.out.empty()) TerminalWrite(vt.out);
}

// A typed signal key (Ctrl-C, Ctrl-Z, Ctrl-\) is not queued but raised at
// once, as the terminal driver would, for the program's process group, with
// the screen brought up to date first. Pasted text never gets here as such
// a key.
bool RaisedAsSignal(ScreenModel& model, const std::string& key, bool pasted) {
  int sig = !pasted && key.size() == 1 ? TerminalSignalFor(static_cast<unsigned char>(key[0])) : 0;
  if (sig == 0) return false;
  Flush(model);
  kill(0, sig);
  return true;
}

// Decodes as much of the pending terminal bytes as is whole. With `settle`,
// partial sequences are decided too.
void DecodePending(ScreenModel& model, KeyQueue& queue, bool settle) {
  std::string_view rest = vt.pendingBytes;
  while (!rest.empty()) {
    DecodeResult r = DecodeKey(rest, settle, vt.decoder);
    if (r.status == DecodeStatus::Incomplete) break;
    bool pasted = vt.decoder.inPaste;
    if (r.refused) ++model.bellCount;
    if (r.status == DecodeStatus::Key && !RaisedAsSignal(model, r.key, pasted)) {
      // A click lands on the page cell the terminal showed where it was made.
      QueueKey(queue, ClickThroughWindow(std::move(r.key), vt.shown), pasted);
    }
    rest.remove_prefix(r.consumed == 0 ? 1 : r.consumed);
  }
  std::size_t used = vt.pendingBytes.size() - rest.size();
  vt.pendingBytes.erase(0, used);
  // What is left moved to the front; the places it moved from keep copies.
  WipeBytes(vt.pendingBytes.data() + vt.pendingBytes.size(), used);
}

// When what the terminal has begun to send must settle, if anything has.
std::optional<Clock::time_point> SettleDeadline() {
  auto after = SettleAfter(PendingWait(vt.pendingBytes, vt.decoder), vt.escDelayMs);
  if (!after) return std::nullopt;
  return vt.lastInput + *after;
}

// The wait ran out: partial input is decided, and a paste or a terminal
// string that never ended ends.
void SettlePending(ScreenModel& model, KeyQueue& queue) {
  DecodePending(model, queue, true);
  EndStalledInput(vt.decoder);
}

// A lone Esc whose wait ran out while the program was away is the Esc key:
// settled before queued keys go out and before anything read now joins it.
// (Bytes the watcher kept after it are no later arrivals: they are taken
// first, and its settle points say what settled among them.)
void SettleOverdueEsc(ScreenModel& model, KeyQueue& queue) {
  if (vt.pendingBytes.empty() || WatchedInputLeft()) return;
  auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - vt.lastInput);
  if (SettlesBeforeNewBytes(PendingWait(vt.pendingBytes, vt.decoder), vt.escDelayMs, quiet)) {
    SettlePending(model, queue);
  }
}

// Reads what the terminal has sent within `timeoutMs` and decodes it.
void ReadTerminal(ScreenModel& model, KeyQueue& queue, int timeoutMs) {
  char buf[4096];
  int n = TerminalRead(buf, sizeof buf, timeoutMs);
  if (n < 0) {
    vt.inputLost = true;
    DecodePending(model, queue, true);
    return;
  }
  if (n > 0) {
    vt.pendingBytes.append(buf, static_cast<std::size_t>(n));
    WipeBytes(buf, static_cast<std::size_t>(n));
    vt.lastInput = Clock::now();
  }
  DecodePending(model, queue, false);
  auto deadline = SettleDeadline();
  if (deadline && Clock::now() >= *deadline) SettlePending(model, queue);
}

// How long to sleep for input: until what has begun must settle, and at
// most `idleMs` (kWaitForever: no bound).
int WaitBudgetMs(int idleMs) {
  auto deadline = SettleDeadline();
  if (!deadline) return idleMs;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  long long ms = std::max<long long>(0, left.count());
  if (idleMs != kWaitForever) ms = std::min<long long>(ms, idleMs);
  return static_cast<int>(ms);
}

// What the input watcher kept while the program had the keyboard, decoded
// as if it had just been read (with what had waited its time out settled),
// a read's worth at a time while no key waits, as from the terminal.
void TakeKeptInput(ScreenModel& model, KeyQueue& queue) {
  char buf[4096];
  bool settleFirst = false;
  int ageMs = 0;
  bool any = false;
  while (!HaveKey(queue)) {
    std::size_t n = TakeWatchedInput(buf, sizeof buf, &settleFirst, &ageMs);
    if (n == 0) break;
    any = true;
    if (settleFirst) SettlePending(model, queue);
    vt.pendingBytes.append(buf, n);
    vt.lastInput = Clock::now() - std::chrono::milliseconds(ageMs);
    DecodePending(model, queue, false);
  }
  if (any) WipeBytes(buf, sizeof buf);  // typed secrets among them
}

int MillisecondsSinceInput() {
  auto age = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - vt.lastInput).count();
  return static_cast<int>(std::clamp<long long>(age, 0, 1'000'000));
}

// While the console reads keys the input watcher stands still and what it
// kept comes first; once the key goes to the program it watches again, from
// where the decoder stands. While the keyboard is kept (BackendKeepKeyboard)
// a key goes to a caller that is back for the next one at once: the watcher
// stays as it is, and nothing wakes it.
bool keyboardHeld = false;
bool keyboardKept = false;

void HoldKeyboard(ScreenModel& model, KeyQueue& queue) {
  if (keyboardHeld) return;
  keyboardHeld = true;
  HoldInputWatch();
  TakeKeptInput(model, queue);
}

void ReleaseKeyboard() {
  if (!keyboardHeld) return;
  keyboardHeld = false;
  ReleaseInputWatch({vt.pendingBytes, vt.decoder, vt.escDelayMs, MillisecondsSinceInput()});
}

// Hands `key` to the program.
std::string HandOut(std::string key) {
  if (!keyboardKept) ReleaseKeyboard();
  return key;
}

bool OpenTerminal(const TerminalChoice& choice, std::string* error) {
  switch (choice.kind) {
    case TerminalChoice::Kind::StandardStreams:
      return TerminalOpen(error);
    case TerminalChoice::Kind::Descriptor:
      return TerminalOpenOn(choice.fd, error);
    case TerminalChoice::Kind::Path: {
      int fd = open(choice.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) {
        if (error) *error = "cannot open " + choice.path + ": " + std::strerror(errno);
        return false;
      }
      // The terminal layer keeps a duplicate of its own.
      bool opened = TerminalOpenOn(fd, error);
      close(fd);
      return opened;
    }
  }
  return false;
}

}  // namespace

bool BackendOpen(const TerminalChoice& choice, std::string* error) {
  if (terminalShared.open) return OpenTerminal(choice, error);  // the same terminal again, or refused
  WipeString(vt.pendingBytes);
  vt = VtState{};
  if (!OpenTerminal(choice, error)) return false;
  vt.caps = TerminalCapabilities();
  vt.decoder.family = TerminalFamily();
  vt.decoder.charset = InputCharsetForLocale();
  vt.escDelayMs = EscDelayMs(std::getenv("ESCDELAY"));
  // The program has the keyboard until it reads a key.
  keyboardHeld = keyboardKept = false;
  ReleaseInputWatch({{}, vt.decoder, vt.escDelayMs, 0});
  return true;
}

void BackendKeepTerminalForHostHandlers(bool keep) { TerminalKeepForHostHandlers(keep); }

void BackendClose() {
  TerminalClose();
  WipeString(vt.pendingBytes);
}

bool BackendOwnsTerminal() { return OwnsTerminal(); }

// One round of reading: the next key, or "" after sleeping at most
// `idleMs` for one (woken early by a signal, a resize or a resume). Reading
// a key costs what a key must: the update of the screen (the echo), one
// wait and one read, and nothing once keys are queued.
std::string BackendNextKey(ScreenModel& model, KeyQueue& queue, int idleMs) {
  HoldKeyboard(model, queue);
  // Kept across keys (the editor), the keyboard stays held: what the
  // watcher kept beyond the first read's worth still comes before anything
  // the terminal sends now.
  if (!HaveKey(queue) && WatchedInputLeft()) TakeKeptInput(model, queue);
  SettleOverdueEsc(model, queue);
  if (HaveKey(queue)) return HandOut(TakeKey(queue));
  if (!vt.inputLost) {
    // Bring the screen up to date before the wait, unless a paste is still
    // arriving (one update at its end is enough). Keys typed meanwhile end
    // the wait at once.
    if (!vt.decoder.inPaste) Flush(model);
    ReadTerminal(model, queue, WaitBudgetMs(idleMs));
    if (HaveKey(queue)) return HandOut(TakeKey(queue));
    if (vt.decoder.inPaste) Flush(model);  // a paste that stalls still shows
  }
  return HandOut({});
}

bool BackendInputLost() { return vt.inputLost; }

void BackendPaint(ScreenModel& model) { Flush(model); }

void BackendForgetShown() { vt.shown.valid = false; }

void BackendSetMouseReporting(bool on) {
  TerminalSetMouseReporting(on);
  vt.decoder.mouseClicks = on;
}

void BackendKeepKeyboard(bool keep) {
  keyboardKept = keep;
  if (!keep) ReleaseKeyboard();
}

}  // namespace morvane::detail
