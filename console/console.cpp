// SPDX-License-Identifier: MIT
// The console facade: one program-wide screen model, fed to the terminal
// (or kept headless), and one key queue, filled from the terminal through
// the decoder (or by the caller's script).
#include <morvane/console.h>

#include "console/vt/input_charset.h"
#include "console/vt/input_wait.h"
#include "console/posix/input_watch.h"
#include "console/keys/input_wipe.h"
#include "console/vt/key_decoder.h"
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "console/posix/terminal.h"
#include "console/screen/window.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace morvane {

namespace {

using Clock = std::chrono::steady_clock;

// The longest PollKey sleeps while nothing waits: a host's loop around it
// wakes at most 17 times a second and a key never waits on the sleep (poll
// wakes). WaitKey sleeps until something happens.
constexpr int kPollIdleMs = 60;
constexpr int kWaitForever = -1;

enum class Mode {
  Closed,     // nothing opened yet
  Headless,   // keys from the caller, model read back
  Terminal,   // the real terminal
  ModelOnly,  // no terminal could be had: the model only, input lost
};

struct ConsoleState {
  Mode mode = Mode::Closed;
  ScreenModel model;

  // Keys decoded or scripted, not yet handed out. This queue, the pending
  // bytes and the read buffer are wiped as their bytes move on (see
  // input_wipe.h): any of them may be a piece of a hidden field's text.
  std::vector<std::string, detail::WipingAllocator<std::string>> keys;
  std::vector<bool> keyPasted;  // per queued key: it came from a paste
  // Where in `keys` the clicks fed headless while reporting was off are:
  // each is handed out only if reporting is on when it comes up (see
  // FeedKeyBytes).
  std::vector<std::size_t> heldClicks;
  bool lastKeyPasted = false;
  std::size_t nextKey = 0;
  bool inputLost = false;

  // Terminal input not yet decoded, and when its last byte arrived: what
  // has begun settles a wait (by its kind, see input_wait.h) after that.
  detail::InputBytes pendingBytes;
  detail::DecoderState decoder;
  Clock::time_point lastInput;
  int escDelayMs = detail::kDefaultEscDelayMs;

  // What the terminal shows, and the bytes of the next update.
  detail::ShownState shown;
  detail::TerminalCaps caps;
  std::string out;
};

ConsoleState console;

// The copies of input that outlive a reset in place: a string keeps its
// buffer when it is assigned an empty one.
// Empties the key queue, zeroing the room its keys took (short keys live
// inside it, and a taken key's bytes may outlive the move). The room past
// them was zeroed when it was last emptied.
void ClearKeys() {
  std::size_t used = console.keys.size();
  console.keys.clear();
  console.keyPasted.clear();
  console.heldClicks.clear();
  console.nextKey = 0;
  detail::WipeBytes(console.keys.data(), used * sizeof(std::string));
}

void WipeInput() {
  detail::WipeString(console.pendingBytes);
  ClearKeys();
}

void ResetState(Mode mode) {
  WipeInput();
  console = ConsoleState{};
  console.mode = mode;
}

// The first console operation opens the terminal if the host did not.
void EnsureOpen() {
  if (console.mode == Mode::Closed) OpenConsole(nullptr);
}

bool HaveKey() { return console.nextKey < console.keys.size(); }

std::string TakeKey() {
  console.lastKeyPasted = console.keyPasted[console.nextKey];
  if (!console.heldClicks.empty() && console.heldClicks.front() == console.nextKey) {
    console.heldClicks.erase(console.heldClicks.begin());
  }
  std::string key = std::move(console.keys[console.nextKey++]);
  if (console.nextKey == console.keys.size()) ClearKeys();
  return key;
}

// Held clicks that come up while reporting is still off are no keys.
void DropHeldClicks() {
  while (!console.heldClicks.empty() && console.heldClicks.front() == console.nextKey &&
         !console.decoder.mouseClicks) {
    TakeKey();
  }
}

void QueueKey(std::string key, bool pasted, bool heldClick = false) {
  if (heldClick) console.heldClicks.push_back(console.keys.size());
  console.keys.push_back(std::move(key));
  console.keyPasted.push_back(pasted);
}

void Flush();

// A typed signal key (Ctrl-C, Ctrl-Z, Ctrl-\) is not queued but raised at
// once, as the terminal driver would, for the program's process group, with
// the screen brought up to date first. Pasted text never gets here as such
// a key.
bool RaisedAsSignal(const std::string& key, bool pasted) {
  int sig = !pasted && key.size() == 1 ? detail::TerminalSignalFor(static_cast<unsigned char>(key[0])) : 0;
  if (sig == 0) return false;
  Flush();
  kill(0, sig);
  return true;
}

// Decodes as much of the pending terminal bytes as is whole. With `settle`,
// partial sequences are decided too. `holdClicks`: mouse reports become
// held clicks whatever the reporting.
void DecodePending(bool settle, bool holdClicks = false) {
  std::string_view rest = console.pendingBytes;
  bool reporting = console.decoder.mouseClicks;
  if (holdClicks) console.decoder.mouseClicks = true;
  while (!rest.empty()) {
    detail::DecodeResult r = detail::DecodeKey(rest, settle, console.decoder);
    if (r.status == detail::DecodeStatus::Incomplete) break;
    bool pasted = console.decoder.inPaste;
    if (r.status == detail::DecodeStatus::Key && !RaisedAsSignal(r.key, pasted)) {
      bool held = holdClicks && !reporting && ParseMouseClick(r.key).has_value();
      // A click lands on the page cell the terminal showed where it was made.
      QueueKey(detail::ClickThroughWindow(std::move(r.key), console.shown), pasted, held);
    }
    rest.remove_prefix(r.consumed == 0 ? 1 : r.consumed);
  }
  std::size_t used = console.pendingBytes.size() - rest.size();
  console.pendingBytes.erase(0, used);
  // What is left moved to the front; the places it moved from keep copies.
  detail::WipeBytes(console.pendingBytes.data() + console.pendingBytes.size(), used);
  console.decoder.mouseClicks = reporting;
}

// When what the terminal has begun to send must settle, if anything has.
std::optional<Clock::time_point> SettleDeadline() {
  auto after = detail::SettleAfter(detail::PendingWait(console.pendingBytes, console.decoder),
                                   console.escDelayMs);
  if (!after) return std::nullopt;
  return console.lastInput + *after;
}

// The wait ran out: partial input is decided, and a paste or a terminal
// string that never ended ends.
void SettlePending() {
  DecodePending(true);
  detail::EndStalledInput(console.decoder);
}

// Sends the model's changes to the terminal, through the window a smaller
// terminal shows of the page.
void Flush() {
  if (console.mode != Mode::Terminal) return;
  if (detail::TerminalTakeRepaint()) console.shown.valid = false;
  if (!console.shown.valid) detail::TerminalSize(&console.shown.rows, &console.shown.cols);
  console.out.clear();
  detail::RenderWindow(console.model, console.shown, console.caps, console.out);
  if (!console.out.empty()) detail::TerminalWrite(console.out);
}

// Reads what the terminal has sent within `timeoutMs` and decodes it.
void ReadTerminal(int timeoutMs) {
  char buf[4096];
  int n = detail::TerminalRead(buf, sizeof buf, timeoutMs);
  if (n < 0) {
    console.inputLost = true;
    DecodePending(true);
    return;
  }
  if (n > 0) {
    console.pendingBytes.append(buf, static_cast<std::size_t>(n));
    detail::WipeBytes(buf, static_cast<std::size_t>(n));
    console.lastInput = Clock::now();
  }
  DecodePending(false);
  auto deadline = SettleDeadline();
  if (deadline && Clock::now() >= *deadline) SettlePending();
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

bool TakeTerminalKey(std::string& key) {
  if (!HaveKey()) return false;
  key = TakeKey();
  return true;
}

// What the input watcher kept while the program had the keyboard, decoded
// as if it had just been read (with what had waited its time out settled),
// a read's worth at a time while no key waits, as from the terminal.
void TakeWatchedInput() {
  char buf[4096];
  bool settleFirst = false;
  int ageMs = 0;
  bool any = false;
  while (!HaveKey()) {
    std::size_t n = detail::TakeWatchedInput(buf, sizeof buf, &settleFirst, &ageMs);
    if (n == 0) break;
    any = true;
    if (settleFirst) SettlePending();
    console.pendingBytes.append(buf, n);
    console.lastInput = Clock::now() - std::chrono::milliseconds(ageMs);
    DecodePending(false);
  }
  if (any) detail::WipeBytes(buf, sizeof buf);  // typed secrets among them
}

int MillisecondsSinceInput() {
  auto age = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - console.lastInput).count();
  return static_cast<int>(std::clamp<long long>(age, 0, 1'000'000));
}

// While the console reads keys the input watcher stands still and what it
// kept comes first; once the key goes to the program it watches again, from
// where the decoder stands.
struct KeyReading {
  KeyReading() {
    detail::HoldInputWatch();
    TakeWatchedInput();
  }
  ~KeyReading() {
    detail::ReleaseInputWatch(
        {console.pendingBytes, console.decoder, console.escDelayMs, MillisecondsSinceInput()});
  }
  KeyReading(const KeyReading&) = delete;
  KeyReading& operator=(const KeyReading&) = delete;
};

// One round of reading: the next key, or "" after sleeping at most
// `idleMs` for one (woken early by a signal, a resize or a resume).
std::string PollTerminal(int idleMs) {
  KeyReading reading;
  std::string key;
  if (TakeTerminalKey(key)) return key;
  if (console.inputLost) return {};
  ReadTerminal(0);
  if (TakeTerminalKey(key)) return key;
  // Nothing waits: the program is about to wait, so bring the screen up to
  // date, unless a paste is still arriving (one update at its end is enough).
  if (!console.decoder.inPaste) Flush();
  ReadTerminal(WaitBudgetMs(idleMs));
  if (TakeTerminalKey(key)) return key;
  if (console.decoder.inPaste) Flush();  // a paste that stalls still shows
  return {};
}

// The descriptor OpenConsoleOnPath opened, closed again with the console.
int pathTerminalFd = -1;

void ClosePathTerminal() {
  if (pathTerminalFd >= 0) close(pathTerminalFd);
  pathTerminalFd = -1;
}

// Opens the console on what `openTerminal` takes: standard input and
// output, or a descriptor of the host's choosing.
template <typename OpenTerminal>
bool OpenConsoleWith(OpenTerminal openTerminal, std::string* error) {
  if (console.mode == Mode::Terminal) return true;
  if (console.mode == Mode::Headless) CloseConsole();
  ResetState(Mode::ModelOnly);
  console.inputLost = true;
  std::string reason;
  if (!openTerminal(&reason)) {
    if (error) *error = reason;
    return false;
  }
  console.mode = Mode::Terminal;
  console.inputLost = false;
  console.caps = detail::TerminalCapabilities();
  console.decoder.family = detail::TerminalFamily();
  console.decoder.charset = detail::InputCharsetForLocale();
  console.escDelayMs = detail::EscDelayMs(std::getenv("ESCDELAY"));
  // The program has the keyboard until it reads a key.
  detail::ReleaseInputWatch({{}, console.decoder, console.escDelayMs, 0});
  return true;
}

}  // namespace

bool OpenConsole(std::string* error) { return OpenConsoleWith(detail::TerminalOpen, error); }

bool OpenConsoleOn(int terminalFd, std::string* error) {
  return OpenConsoleWith([terminalFd](std::string* why) { return detail::TerminalOpenOn(terminalFd, why); },
                         error);
}

bool OpenConsoleOnPath(const std::string& path, std::string* error) {
  if (console.mode == Mode::Terminal) return true;
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!OpenConsoleOn(fd, error)) {
    close(fd);
    return false;
  }
  pathTerminalFd = fd;
  return true;
}

void OpenHeadlessConsole() {
  CloseConsole();
  ResetState(Mode::Headless);
}

void CloseConsole() {
  if (console.mode == Mode::Terminal) {
    Flush();
    detail::TerminalClose();
  }
  ClosePathTerminal();
  ResetState(Mode::Closed);
}

bool InputLost() { return console.inputLost; }

bool KeyFromPaste() { return console.lastKeyPasted; }

void Locate(std::optional<int> row, std::optional<int> col, std::optional<int> visible,
            std::optional<int> top, std::optional<int> bottom) {
  EnsureOpen();
  detail::ModelLocate(console.model, row, col, visible, top, bottom);
}

void SetColor(int foreground, int background) {
  EnsureOpen();
  detail::ModelSetColor(console.model, foreground, background);
}

void ClearScreen() {
  EnsureOpen();
  detail::ModelClear(console.model);
}

void WriteText(std::string_view text) {
  EnsureOpen();
  detail::ModelWrite(console.model, text);
}

void WriteLine(std::string_view text) {
  EnsureOpen();
  detail::ModelWriteLine(console.model, text);
}

void Beep() {
  EnsureOpen();
  ++console.model.bellCount;
}

std::string PollKey() {
  EnsureOpen();
  if (console.mode == Mode::Terminal) return PollTerminal(kPollIdleMs);
  DropHeldClicks();
  if (HaveKey()) return TakeKey();
  console.inputLost = true;  // a headless script that has run out
  return {};
}

std::string WaitKey() {
  EnsureOpen();
  if (console.mode != Mode::Terminal) {
    DropHeldClicks();
    if (HaveKey()) return TakeKey();
    console.inputLost = true;  // a headless script that has run out
    return {};
  }
  for (;;) {
    std::string key = PollTerminal(kWaitForever);
    if (!key.empty() || console.inputLost) return key;
  }
}

std::string WaitKeyFor(int timeoutMs) {
  EnsureOpen();
  if (console.mode != Mode::Terminal) return WaitKey();
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    std::string key = PollTerminal(static_cast<int>(std::max<long long>(0, left)));
    if (!key.empty() || console.inputLost || left <= 0) return key;
  }
}

// Scripting keys before anything is open starts headless mode.
void FeedKeyBytes(std::string_view terminalBytes) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  console.pendingBytes.append(terminalBytes);
  // A script is fed before the call that takes its clicks turns reporting
  // on (EditFields with editorSettings.mouse): a report fed while it is off
  // waits as a held click, taken if reporting is on by then.
  DecodePending(true, console.mode == Mode::Headless);
  detail::EndSwallowing(console.decoder);  // each call is decoded to its end
}

void SetMouseReporting(bool on) {
  EnsureOpen();
  detail::TerminalSetMouseReporting(on);
  console.decoder.mouseClicks = on;
}

void FeedKey(std::string_view keyString) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  QueueKey(std::string(keyString), false);
}

const ScreenModel& Screen() { return console.model; }

void SetTextMode(TextMode mode) {
  if (mode == detail::textMode) return;
  detail::ModelConvertCells(console.model, mode);
  detail::textMode = mode;
  console.shown.valid = false;  // cells mean other characters now
}

}  // namespace morvane
