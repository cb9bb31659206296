// A hidden field's text leaves no copy behind: every block of memory freed
// while EditFields runs is searched for a piece of the secret. (Its own
// test program: it replaces the global operator new and delete.)
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// What the freed blocks are searched for, and what was found.
const char* secret = nullptr;
std::size_t found = 0;

// Any run of four of the secret's characters counts.
void Search(void* block) {
  if (secret == nullptr || block == nullptr) return;
  std::size_t size = malloc_usable_size(block);
  const char* bytes = static_cast<const char*>(block);
  std::size_t length = std::strlen(secret);
  for (std::size_t from = 0; from + 4 <= length; ++from) {
    for (std::size_t at = 0; at + 4 <= size; ++at) {
      if (std::memcmp(bytes + at, secret + from, 4) == 0) ++found;
    }
  }
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  Search(p);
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
