// SPDX-License-Identifier: MIT
// A hidden field's text leaves no copy behind: every block of memory freed
// while EditFields runs is searched for a piece of the secret; for input
// typed fast or pasted, so are the blocks still held once the console has
// closed and the stack below the caller. (Its own test program: it
// replaces the global operator new and delete.)
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

#include <malloc.h>
#include <poll.h>
#include <pty.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

namespace {

// What the blocks are searched for, and what was found in freed ones.
const char* secret = nullptr;
std::size_t found = 0;

// Blocks allocated and not yet freed.
std::array<void*, 16384> live{};
std::size_t liveCount = 0;

// The widest spacing searched: a queue of one-byte key strings holds a
// character every sizeof(std::string) bytes.
constexpr std::size_t kWidestStride = 48;

// Runs of four of the secret's characters, one after another or evenly
// spaced (1 to kWidestStride bytes apart).
std::size_t Pieces(const unsigned char* bytes, std::size_t size) {
  std::size_t length = std::strlen(secret);
  std::size_t pieces = 0;
  for (std::size_t at = 0; at < size; ++at) {
    for (std::size_t from = 0; from + 4 <= length; ++from) {
      if (bytes[at] != static_cast<unsigned char>(secret[from])) continue;
      for (std::size_t stride = 1; stride <= kWidestStride && at + 3 * stride < size; ++stride) {
        bool run = true;
        for (std::size_t k = 1; k < 4 && run; ++k) {
          run = bytes[at + k * stride] == static_cast<unsigned char>(secret[from + k]);
        }
        if (run) ++pieces;
      }
    }
  }
  return pieces;
}

void Search(void* block) {
  if (secret == nullptr || block == nullptr) return;
  found += Pieces(static_cast<const unsigned char*>(block), malloc_usable_size(block));
}

void Forget(void* block) {
  for (std::size_t i = 0; i < liveCount; ++i) {
    if (live[i] == block) {
      live[i] = live[--liveCount];
      return;
    }
  }
}

}  // namespace

// Not inlined: GCC would then pair the malloc inside with a delete and
// warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    if (liveCount < live.size()) live[liveCount++] = p;
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  Search(p);
  if (liveCount > 0) Forget(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace morvane::fixture {
namespace {

using HiddenWipe = EditorTest;

// Runs the keys with the search on; returns how many pieces were found.
std::size_t FreedPieces(FieldTable& t, const Keys& keys, const char* searched) {
  for (const std::string& k : keys) FeedKey(k);
  found = 0;
  secret = searched;
  EditFields(t);
  secret = nullptr;
  return found;
}

TEST_F(HiddenWipe, NoFreedBlockHoldsTheSecret) {
  // Typed, edited in both modes, moved through, copied (refused) and
  // finished; the host's own starting text in a buffer too small to edit in.
  const char* typed = "Kq9!Zx7@Wm";
  FieldTable t = MakeTable({{3, 11, 24, AnyText, 0, "Kq9!", {.hidden = true}},
                            {5, 11, 10, AnyText, 0, "plain"}});
  t.item[1].shrink_to_fit();
  Keys keys = Join({{key::End}, Typed("Zx7@Wm"), {key::Ins, key::Home}, Typed("Kq9"),
                    {key::Del, key::Del, key::Del, key::End, key::Backspace, key::CtrlF4, key::Ins},
                    Typed("m"), {key::Down, key::Up, key::CtrlEnd, key::Del, key::Enter, key::CtrlF10}});
  EXPECT_EQ(FreedPieces(t, keys, typed), 0u);
  EXPECT_EQ(t.item[1], "Kq9!Zx7@Wm") << "the host gets the text";
  EXPECT_EQ(detail::clipboard, "");

  // A hidden template: its slots are edited as a text of their own.
  OpenHeadlessConsole();
  FieldTable pin = MakeTable({{3, 11, 9, AnyText, 0, "", {.hidden = true, .pattern = "9999-9999"}}});
  keys = Join({Typed("86429753"), {key::Home, key::Ins}, Typed("8"), {key::Del, key::End, key::Backspace}, Typed("3"),
               {key::CtrlF10}});
  EXPECT_EQ(FreedPieces(pin, keys, "86429753"), 0u);
  EXPECT_EQ(pin.item[1], "8642-973");

  // Abandoned too.
  OpenHeadlessConsole();
  t = MakeTable({{3, 11, 12, AnyText, 0, "", {.hidden = true}}});
  EXPECT_EQ(FreedPieces(t, Join({Typed(typed), {key::Home, key::Del, key::Esc}}), "q9!Zx7@Wm"), 0u);
}

// A default that typing replaces leaves no copy either, in both modes.
TEST_F(HiddenWipe, NoFreedBlockHoldsAReplacedDefault) {
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SCOPED_TRACE(mode == TextMode::Utf8 ? "UTF-8" : "PC");
    SetTextMode(mode);
    OpenHeadlessConsole();
    FieldTable t = MakeTable({{3, 11, 20, AnyText, 0, "Zq81LmA0pW3nT6yE", {.hidden = true, .typingReplaces = true}}});
    t.item[1].shrink_to_fit();
    EXPECT_EQ(FreedPieces(t, Join({Typed("Secr3t"), {key::CtrlF10}}), "Zq81LmA0pW3nT6yE"), 0u);
    EXPECT_EQ(t.item[1], "Secr3t");
  }
  SetTextMode(TextMode::PcCodePage);
}

// In the UTF-8 mode a hidden text beyond ASCII goes through cells, wide
// characters, composition and pastes: every buffer on the way is wiped.
TEST_F(HiddenWipe, NoFreedBlockHoldsASecretBeyondAscii) {
  SetTextMode(TextMode::Utf8);
  OpenHeadlessConsole();
  // The host's starting text needs composing (e and U+0301) and room.
  FieldTable t = MakeTable({{3, 11, 24, AnyText, 0, "Kq9!e\u0301", {.hidden = true}},
                            {5, 11, 10, AnyText, 0, "plain"}});
  t.item[1].shrink_to_fit();
  Keys keys = Join({{key::End}, Chars("Zx7@Wm€東ä"), {key::Ins, key::Home}, Chars("Kq9a\u0308"),
                    {key::Del, key::Del, key::Del, key::Del, key::End, key::Backspace, key::CtrlF4, key::Ins},
                    Chars("m"), {key::Down, key::Up, key::CtrlEnd, key::Del, key::Enter, key::CtrlF10}});
  EXPECT_EQ(FreedPieces(t, keys, "Kq9!\u00e9Zx7@Wm€東ä"), 0u);
  EXPECT_EQ(t.item[1], "Kq9äéZx7@Wm€東m") << "the host gets the text";
  EXPECT_EQ(detail::clipboard, "");

  // Pasted into a hidden field, the text is the secret from then on.
  OpenHeadlessConsole();
  t = MakeTable({{3, 11, 10, AnyText, 0, "wÖrd€東1"}, {5, 11, 12, AnyText, 0, "", {.hidden = true}}});
  keys = {key::CtrlF4, key::Down, key::CtrlF5, key::End, key::Backspace, key::Home, key::Del, key::CtrlF10};
  EXPECT_EQ(FreedPieces(t, keys, "Örd€東"), 0u);
  EXPECT_EQ(t.item[2], "Örd€東");

  // A hidden template with slots beyond ASCII.
  OpenHeadlessConsole();
  FieldTable pin = MakeTable({{3, 11, 9, AnyText, 0, "", {.hidden = true, .pattern = "XXXX-XXXX"}}});
  keys = Join({Chars("pä€s5w0r"), {key::Home, key::Ins}, Chars("ß"), {key::Del, key::End, key::Backspace},
               Chars("ö"), {key::CtrlF10}});
  EXPECT_EQ(FreedPieces(pin, keys, "pä€s5w0r"), 0u);
  EXPECT_EQ(pin.item[1], "ßä€s-5wö");
  SetTextMode(TextMode::PcCodePage);
}

// What calls deeper than this one's caller left on the stack.
[[gnu::noinline]] std::size_t StackPieces() {
  unsigned char probe[64 * 1024];
  asm volatile("" : : "r"(probe) : "memory");  // as if written: read what is there
  return Pieces(probe, sizeof probe);
}

// Pieces in the blocks still held.
std::size_t LivePieces() {
  std::size_t pieces = 0;
  for (std::size_t i = 0; i < liveCount; ++i) {
    pieces += Pieces(static_cast<const unsigned char*>(live[i]), malloc_usable_size(live[i]));
  }
  return pieces;
}

// Standard input and output on a new pseudo-terminal while it lives, its
// output drained by a thread of its own.
struct PtyStreams {
  int master = -1;
  int slave = -1;
  int savedIn = dup(STDIN_FILENO);
  int savedOut = dup(STDOUT_FILENO);
  std::atomic<bool> stop{false};
  std::thread drain;

  PtyStreams() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenCols;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    drain = std::thread([this] {
      char sink[4096];
      while (!stop) {
        pollfd out{master, POLLIN, 0};
        if (poll(&out, 1, 10) > 0 && read(master, sink, sizeof sink) <= 0) return;
      }
    });
  }
  ~PtyStreams() {
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    stop = true;
    if (drain.joinable()) drain.join();
    for (int fd : {master, slave, savedIn, savedOut}) {
      if (fd >= 0) close(fd);
    }
  }
  // The bytes in one write, as a terminal sends a paste or keys typed
  // faster than they are read: the console reads them all at once.
  void Type(std::string_view bytes) {
    ssize_t ignored = write(master, bytes.data(), bytes.size());
    (void)ignored;
  }
};

// What one edit of a hidden field left behind of `typed`.
struct Leftovers {
  bool opened = true;
  EditResult result{};
  bool returned = false;  // the host got `typed` back
  std::size_t freed = 0;
  std::size_t held = 0;
  std::size_t stacked = 0;
};

// Edits a hidden field with `bytes` as the terminal's (or the script's)
// input, searching for `typed` from before the input arrives until the
// console has closed.
Leftovers EditHidden(bool terminal, std::string_view bytes, const char* typed) {
  Leftovers left;
  FieldTable t = MakeTable({{3, 11, 24, AnyText, 0, "", {.hidden = true}}});
  std::optional<PtyStreams> pty;
  if (terminal) {
    pty.emplace();
    left.opened = OpenConsole();
  } else {
    OpenHeadlessConsole();
  }
  found = 0;
  secret = typed;
  if (terminal) {
    pty->Type(bytes);
  } else {
    FeedKeyBytes(bytes);
  }
  left.result = EditFields(t);
  left.stacked = StackPieces();
  CloseConsole();
  left.freed = found;
  left.returned = t.item[1] == typed;
  explicit_bzero(t.item[1].data(), t.item[1].size());  // the host's own copy
  left.held = LivePieces();
  secret = nullptr;
  return left;
}

// A secret that arrives many bytes at a time, pasted or typed faster than
// the editor takes keys, is wiped from every buffer it went through (the
// console's read buffer, its pending bytes, its key queue) by the time the
// editor returns, and none is left when the console closes: not in freed
// blocks, not in blocks still held, not on the stack.
TEST_F(HiddenWipe, NoInputBufferKeepsAPastedOrFastTypedSecret) {
  const char* const typed = "Kq9!Zx7@Wm";
  const struct {
    const char* name;
    const char* bytes;  // not on the heap, where the search would find it
  } inputs[] = {
      {"pasted", "\x1b[200~Kq9!Zx7@Wm\x1b[201~\r"},
      {"typed fast", "Kq9!Zx7@Wm\r"},
  };
  setenv("TERM", "xterm-256color", 1);
  // Once with another text first: the dynamic linker saves the vector
  // registers on the stack when it binds a library function at its first
  // call, and those may hold bytes just copied. That copy is its, not ours.
  for (bool terminal : {false, true}) EditHidden(terminal, "\x1b[200~warm up\x1b[201~\r", "warm up");
  for (bool terminal : {false, true}) {
    for (const auto& input : inputs) {
      SCOPED_TRACE(std::string(input.name) + (terminal ? ", on a terminal" : ", scripted"));
      Leftovers left = EditHidden(terminal, input.bytes, typed);
      ASSERT_TRUE(left.opened);
      EXPECT_EQ(left.result, EditResult::Finished);
      EXPECT_TRUE(left.returned) << "the host gets the text";
      EXPECT_EQ(left.freed, 0u) << "in freed blocks";
      EXPECT_EQ(left.held, 0u) << "in blocks still held";
      EXPECT_EQ(left.stacked, 0u) << "on the stack";
    }
  }
}

TEST_F(HiddenWipe, TheSearchFindsACopyLeftBehind) {
  // The same search sees a secret freed as it is.
  found = 0;
  secret = "Kq9!Zx7@Wm";
  auto* copy = new std::string(std::string(secret) + std::string(20, '.'));
  delete copy;  // the object only: its buffer is still to be freed
  secret = nullptr;
  std::string* leak = new std::string("Kq9!Zx7@Wm and some more text");
  secret = "Kq9!Zx7@Wm";
  delete leak;
  secret = nullptr;
  EXPECT_GT(found, 0u);
}

}  // namespace
}  // namespace morvane::fixture
