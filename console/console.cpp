// SPDX-License-Identifier: MIT
// The console facade: one program-wide screen model and one key queue, fed
// by the back end that owns the terminal (console/backend/backend.h) or, in
// headless mode, by the caller's script.
#include <morvane/console.h>

#include "console/backend/backend.h"
#include "console/keyboard.h"
#include "console/keys/input_wipe.h"
#include "console/keys/key_queue.h"
#include "console/screen/screen_ops.h"
#include "console/text/text_mode.h"
#include "console/vt/key_decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace morvane {

namespace {

// The longest PollKey sleeps while nothing waits: a host's loop around it
// wakes at most 17 times a second and a key never waits on the sleep (the
// back end wakes at once). WaitKey sleeps until something happens.
constexpr int kPollIdleMs = 60;

enum class Mode {
  Closed,     // nothing opened yet
  Headless,   // keys from the caller, model read back
  Terminal,   // the real terminal, through the back end
  ModelOnly,  // no terminal could be had: the model only, input lost
};

struct ConsoleState {
  Mode mode = Mode::Closed;
  ScreenModel model;
  detail::KeyQueue keys;
  // Outside the terminal mode: the script has run out, or there is no
  // terminal (the back end knows in the terminal mode).
  bool inputLost = false;
  // Scripted terminal bytes (FeedKeyBytes) are decoded as a UTF-8 xterm
  // sends them, with this state.
  detail::DecoderState scriptDecoder;
  bool mouseReporting = false;
};

ConsoleState console;
bool atExitRegistered = false;

}  // namespace

ConsoleSettings consoleSettings;

namespace {

void ResetState(Mode mode) {
  detail::ClearKeys(console.keys);
  console = ConsoleState{};
  console.mode = mode;
}

// `exit()` restores the terminal too, but only in the process that opened
// it: a forked child that exits must not give its parent's terminal back.
void CloseAtExit() {
  if (console.mode == Mode::Terminal && !detail::BackendOwnsTerminal()) return;
  CloseConsole();
}

// The first console operation opens the terminal if the host did not.
void EnsureOpen() {
  if (console.mode == Mode::Closed) OpenConsole(nullptr);
}

bool Open(const detail::TerminalChoice& choice, std::string* error) {
  if (console.mode == Mode::Terminal) return detail::BackendOpen(choice, error);  // the same one, or refused
  if (console.mode == Mode::Headless) CloseConsole();
  ResetState(Mode::ModelOnly);
  console.inputLost = true;
  detail::BackendKeepTerminalForHostHandlers(consoleSettings.hostHandlersKeepTerminal);
  if (!detail::BackendOpen(choice, error)) return false;
  console.mode = Mode::Terminal;
  console.inputLost = false;
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(CloseAtExit);
  }
  return true;
}

// The next key outside the terminal mode: a scripted one, or none (and the
// script has run out).
std::string NextScriptedKey() {
  detail::DropHeldClicks(console.keys, console.mouseReporting);
  if (detail::HaveKey(console.keys)) return detail::TakeKey(console.keys);
  console.inputLost = true;
  return {};
}

}  // namespace

bool OpenConsole(std::string* error) { return Open({}, error); }

bool OpenConsoleOn(int terminalFd, std::string* error) {
  return Open({detail::TerminalChoice::Kind::Descriptor, terminalFd, {}}, error);
}

bool OpenConsoleOnPath(const std::string& path, std::string* error) {
  return Open({detail::TerminalChoice::Kind::Path, -1, path}, error);
}

void OpenHeadlessConsole() {
  CloseConsole();
  ResetState(Mode::Headless);
}

void CloseConsole() {
  if (console.mode == Mode::Terminal) {
    detail::BackendPaint(console.model);
    detail::BackendClose();
  }
  ResetState(Mode::Closed);
}

bool InputLost() { return console.mode == Mode::Terminal ? detail::BackendInputLost() : console.inputLost; }

bool KeyFromPaste() { return console.keys.lastPasted; }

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

void UpdateScreen() {
  EnsureOpen();
  if (console.mode == Mode::Terminal) detail::BackendPaint(console.model);
}

std::string PollKey() {
  EnsureOpen();
  if (console.mode != Mode::Terminal) return NextScriptedKey();
  return detail::BackendNextKey(console.model, console.keys, kPollIdleMs);
}

std::string WaitKey() {
  EnsureOpen();
  if (console.mode != Mode::Terminal) return NextScriptedKey();
  for (;;) {
    std::string key = detail::BackendNextKey(console.model, console.keys, detail::kWaitForever);
    if (!key.empty() || detail::BackendInputLost()) return key;
  }
}

std::string WaitKeyFor(int timeoutMs) {
  EnsureOpen();
  if (console.mode != Mode::Terminal) return NextScriptedKey();
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    std::string key = detail::BackendNextKey(console.model, console.keys, static_cast<int>(std::max<long long>(0, left)));
    if (!key.empty() || detail::BackendInputLost() || left <= 0) return key;
  }
}

// Scripting keys before anything is open starts headless mode. Each call
// is decoded to its end. A script is fed before the call that takes its
// clicks turns reporting on (EditFields with editorSettings.mouse): in
// headless mode a report fed while it is off waits as a held click, taken
// if reporting is on by then.
void FeedKeyBytes(std::string_view terminalBytes) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  bool holdClicks = console.mode == Mode::Headless;
  detail::DecoderState& decoder = console.scriptDecoder;
  decoder.mouseClicks = console.mouseReporting || holdClicks;
  while (!terminalBytes.empty()) {
    detail::DecodeResult r = detail::DecodeKey(terminalBytes, true, decoder);
    if (r.status == detail::DecodeStatus::Key) {
      bool held = holdClicks && !console.mouseReporting && ParseMouseClick(r.key).has_value();
      detail::QueueKey(console.keys, std::move(r.key), decoder.inPaste, held);
    }
    terminalBytes.remove_prefix(r.consumed == 0 ? 1 : r.consumed);
  }
  detail::EndSwallowing(decoder);
}

void SetMouseReporting(bool on) {
  EnsureOpen();
  console.mouseReporting = on;
  if (console.mode == Mode::Terminal) detail::BackendSetMouseReporting(on);
}

void FeedKey(std::string_view keyString) {
  if (console.mode == Mode::Closed) OpenHeadlessConsole();
  console.inputLost = false;
  detail::QueueKey(console.keys, std::string(keyString), false);
}

const ScreenModel& Screen() { return console.model; }

void detail::KeepKeyboard(bool keep) {
  if (console.mode == Mode::Terminal) BackendKeepKeyboard(keep);
}

// A process-wide setting: headless mode too.
void detail::HoldingSecret(bool held) { BackendKeepOutOfCoreDumps(held); }

TextMode CurrentTextMode() { return detail::textMode; }

void SetTextMode(TextMode mode) {
  if (mode == detail::textMode) return;
  detail::ModelConvertCells(console.model, mode);
  detail::textMode = mode;
  if (console.mode == Mode::Terminal) detail::BackendForgetShown();
}

}  // namespace morvane
