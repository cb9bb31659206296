// SPDX-License-Identifier: MIT
// A host in the UTF-8 text mode, built against the installed library alone
// (through find_package or pkg-config): it composes a typed combining mark,
// counts a wide character as two cells and converts to code page 437, all
// of which needs the library's Unicode dependency at link time.
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <cstdio>

int main() {
  using namespace morvane;
  SetTextMode(TextMode::Utf8);
  OpenHeadlessConsole();
  FeedKeyBytes("Jose\xcc\x81 \xe6\x9d\xb1");  // "Jose", U+0301, a space, a wide character
  FeedKey(ExtendedKey(103));                   // Ctrl-F10: done

  FieldTable t;
  t.count = 1;
  t.row = {0, 3};
  t.col = {0, 10};
  t.length = {0, 8};
  t.inputClass = {0, AnyText};
  t.escLocked = {0, 0};
  t.item = {"", ""};
  EditResult result = EditFields(t);

  std::printf("result=%d name=[%s] cp437=[%s] cursor=%d\n", static_cast<int>(result),
              t.item[1].c_str(), Cp437FromUtf8(t.item[1], '#').c_str(), Screen().cursorCol);
  CloseConsole();
  return result == EditResult::Finished ? 0 : 1;
}
