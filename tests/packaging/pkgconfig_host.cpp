// SPDX-License-Identifier: MIT
// A one-file host built only with `pkg-config --cflags --libs morvane` (and
// strict warnings as errors, which the public headers must pass): two fields
// edited headless from scripted keys, the outcome printed, and the version
// the headers give.
#include <morvane/console.h>
#include <morvane/edit_fields.h>
#include <morvane/version.h>

#include <cstdio>

int main() {
  using namespace morvane;
  OpenHeadlessConsole();
  FeedKeyBytes("4x2\r");   // the letter is refused by the digits field
  FeedKeyBytes("Ann");     // overwrites "Bob"
  FeedKey(ExtendedKey(103));  // Ctrl-F10: done

  FieldTable t;
  t.count = 2;
  t.row = {0, 3, 5};
  t.col = {0, 10, 10};
  t.length = {0, 3, 8};
  t.inputClass = {0, DigitsSpace, AnyText};
  t.escLocked = {0, 0, 0};
  t.item = {"slot 0", "", "Bob"};
  EditResult result = EditFields(t);

  std::printf("result=%d bells=%lu age=[%s] name=[%s] slot0=[%s] row5=[%s]\n",
              static_cast<int>(result), Screen().bellCount, t.item[1].c_str(),
              t.item[2].c_str(), t.item[0].c_str(), Screen().RowText(5, 10, 8).c_str());
  std::printf("version=%d.%d.%d string=%s\n", MORVANE_VERSION_MAJOR, MORVANE_VERSION_MINOR,
              MORVANE_VERSION_PATCH, MORVANE_VERSION_STRING);
  CloseConsole();
  return result == EditResult::Finished ? 0 : 1;
}
