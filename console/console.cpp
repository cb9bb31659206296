// The console facade: one program-wide screen model, fed to the terminal
// (or kept headless), and one key queue, filled from the terminal through
// the decoder (or by the caller's script).
#include <morvane/console.h>

#include "key_decoder.h"
#include "render.h"
#include "screen_ops.h"
#include "terminal.h"

#include <signal.h>

#include <chrono>
#include <vector>

namespace morvane {

namespace {

using Clock = std::chrono::steady_clock;

// How long the bytes of a possible escape sequence may wait for the rest
// before they settle (a lone ESC then is the Esc key).
constexpr auto kEscWait = std::chrono::milliseconds(15);
// The longest PollKey sleeps while nothing waits: an idle editor wakes at
// most 17 times a second and a key never waits on the sleep (poll wakes).
constexpr int kIdleWaitMs = 60;

enum class Mode {
  Closed,     // nothing opened yet
  Headless,   // keys from the caller, model read back
  Terminal,   // the real terminal
  ModelOnly,  // no terminal could be had: the model only, input lost
};

struct ConsoleState {
  Mode mode = Mode::Closed;
  ScreenModel model;

  // Keys decoded or scripted, not yet handed out.
  std::vector<std::string> keys;
  std::size_t nextKey = 0;
  bool inputLost = false;

  // Terminal input not yet decoded, and the wait for the rest of it.
  std::string pendingBytes;
  detail::DecoderState decoder;
  bool escPending = false;
  Clock::time_point escDeadline;

  // What the terminal shows, and the bytes of the next update.
  detail::ShownState shown;
  detail::TerminalCaps caps;
  std::string out;
};

ConsoleState console;

void ResetState(Mode mode) {
  console = ConsoleState{};
  console.mode = mode;
}

// The first console operation opens the terminal if the host did not.
void EnsureOpen() {
  if (console.mode == Mode::Closed) OpenConsole(nullptr);
}

bool HaveKey() { return console.nextKey < console.keys.size(); }

std::string TakeKey() {
  std::string key = std::move(console.keys[console.nextKey++]);
  if (console.nextKey == console.keys.size()) {
    console.keys.clear();
    console.nextKey = 0;
  }
  return key;
}

// Decodes as much of the pending terminal bytes as is whole. With `settle`,
// partial sequences are decided too.
void DecodePending(bool settle) {
  std::string_view rest = console.pendingBytes;
  while (!rest.empty()) {
    detail::DecodeResult r = detail::DecodeKey(rest, settle, console.decoder);
    if (r.status == detail::DecodeStatus::Incomplete) break;
    if (r.status == detail::DecodeStatus::Key) console.keys.push_back(std::move(r.key));
    rest.remove_prefix(r.consumed == 0 ? 1 : r.consumed);
  }
  console.pendingBytes.erase(0, console.pendingBytes.size() - rest.size());
  if (console.pendingBytes.empty()) {
    console.escPending = false;
  } else if (!console.escPending) {
    console.escPending = true;
    console.escDeadline = Clock::now() + kEscWait;
  }
}

// Sends the model's changes to the terminal.
void Flush() {
  if (console.mode != Mode::Terminal) return;
  if (detail::TerminalTakeRepaint()) console.shown.valid = false;
  if (!console.shown.valid) detail::TerminalSize(&console.shown.rows, &console.shown.cols);
  console.out.clear();
  detail::RenderDiff(console.model, console.shown, console.caps, console.out);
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
  if (n > 0) console.pendingBytes.append(buf, static_cast<std::size_t>(n));
  DecodePending(false);
  if (console.escPending && Clock::now() >= console.escDeadline) DecodePending(true);
}

// How long to sleep when nothing is pending: until a partial sequence must
// settle, or the idle bound.
int WaitBudgetMs() {
  if (!console.escPending) return kIdleWaitMs;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(console.escDeadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Takes the next key; a typed signal key (Ctrl-C, Ctrl-Z, Ctrl-\) is not
// handed out but raised, as the terminal driver would, for the program's
// process group. Pasted text never gets here as such a key.
bool TakeTerminalKey(std::string& key) {
  while (HaveKey()) {
    key = TakeKey();
    int sig = key.size() == 1 ? detail::TerminalSignalFor(static_cast<unsigned char>(key[0])) : 0;
    if (sig == 0) return true;
    Flush();
    kill(0, sig);
  }
  return false;
}

std::string PollTerminal() {
  std::string key;
  if (TakeTerminalKey(key)) return key;
  if (console.inputLost) return {};
  ReadTerminal(0);
  if (TakeTerminalKey(key)) return key;
  // Nothing waits: the program is about to wait, so bring the screen up to
  // date, unless a paste is still arriving (one update at its end is enough).
  if (!console.decoder.inPaste) Flush();
  ReadTerminal(WaitBudgetMs());
  if (TakeTerminalKey(key)) return key;
  if (console.decoder.inPaste) Flush();  // a paste that stalls still shows
  return {};
}

}  // namespace

bool OpenConsole(std::string* error) {
  if (console.mode == Mode::Terminal) return true;
  if (console.mode == Mode::Headless) CloseConsole();
  ResetState(Mode::ModelOnly);
  console.inputLost = true;
  std::string reason;
  if (!detail::TerminalOpen(&reason)) {
    if (error) *error = reason;
    return false;
  }
  console.mode = Mode::Terminal;
  console.inputLost = false;
  console.caps = detail::TerminalCapabilities();
  console.decoder.family = detail::TerminalFamily();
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
  ResetState(Mode::Closed);
}

bool InputLost() { return console.inputLost; }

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
  if (console.mode == Mode::Terminal) return PollTerminal();
  if (HaveKey()) return TakeKey();
  console.inputLost = true;  // a headless script that has run out
  return {};
}

std::string WaitKey() {
  EnsureOpen();
  if (console.mode != Mode::Terminal) return PollKey();
  for (;;) {
    std::string key = PollTerminal();
    if (!key.empty() || console.inputLost) return key;
  }
}

// Scripting keys before anything is open starts headless mode.
void FeedKeyBytes(std::string_view terminalBytes) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  console.pendingBytes.append(terminalBytes);
  DecodePending(true);
}

void FeedKey(std::string_view keyString) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  console.keys.emplace_back(keyString);
}

const ScreenModel& Screen() { return console.model; }

void SetTextMode(TextMode mode) {
  if (mode == detail::textMode) return;
  detail::ModelConvertCells(console.model, mode);
  detail::textMode = mode;
  console.shown.valid = false;  // cells mean other characters now
}

}  // namespace morvane
