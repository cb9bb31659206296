// SPDX-License-Identifier: MIT
// What settles by when input arrived, not by when the program came back
// for it: a lone Esc read with other keys is the Esc key once its wait has
// run out, whatever is typed after it while the host works; a paste that
// filled the input watcher while the host worked is still a paste when the
// watcher reads on; and what the watcher kept comes before anything typed
// later.
#include <morvane/console.h>

#include "console/keyboard.h"
#include "console/keys/key_names.h"
#include "pty_child.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace morvane {
namespace {

using test::Child;
using test::Finish;
using test::Say;
using test::Start;
using test::WaitForLine;

// The host takes each key and then works 25 ms; the Esc wait is 15 ms.
int ReadKeysSlowly(int report) {
  if (!OpenConsole()) return 1;
  Say(report, "ready");
  std::string names;
  for (int i = 0; i < 5; ++i) {
    std::string key = WaitKeyFor(2000);
    if (key.empty()) break;
    names += detail::KeyName(key) + " ";
    usleep(25 * 1000);
  }
  Say(report, names);
  CloseConsole();
  return 0;
}

TEST(InputTiming, ALoneEscIsSettledByWhenItArrivedNotByWhenTheHostCameBack) {
  Child child;
  Start(child, ReadKeysSlowly);
  ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
  usleep(50 * 1000);  // the host waits for its first key
  test::TypeToChild(child, "abc\x1b");
  usleep(50 * 1000);  // the Esc's wait ran out long ago; the host is still busy
  test::TypeToChild(child, "Z");
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected = detail::KeyName("a") + " " + detail::KeyName("b") + " " + detail::KeyName("c") + " " +
                         detail::KeyName("\x1b") + " " + detail::KeyName("Z") + " ";
  EXPECT_EQ(child.lines, "ready\n" + expected + "\n");
}

// More than the watcher keeps (16 KiB) pasted while the host works, with a
// Ctrl-C among the characters past what it kept.
constexpr int kPasted = 20000;
constexpr int kCtrlCAt = 18000;

std::string LongPaste() {
  std::string text;
  for (int i = 0; i < kPasted; ++i) text += i == kCtrlCAt ? '\x03' : static_cast<char>('a' + i % 26);
  return "\x1b[200~" + text + "\x1b[201~";
}

int TakesAPasteWhileItWorks(int report) {
  if (!OpenConsole()) return 1;
  Say(report, "working");
  usleep(1300 * 1000);  // the watcher fills up and waits, longer than a paste's quiet
  int keys = 0;
  int pasted = 0;
  for (;;) {
    std::string key = WaitKeyFor(2000);
    if (key.empty()) break;
    ++keys;
    if (KeyFromPaste()) ++pasted;
    if (keys == 1) usleep(100 * 1000);  // at work again: the watcher reads on
  }
  Say(report, std::to_string(keys) + " keys, " + std::to_string(pasted) + " pasted");
  CloseConsole();
  return 0;
}

TEST(InputTiming, APasteThatFilledTheWatcherStaysAPasteWhenItReadsOn) {
  Child child;
  Start(child, TakesAPasteWhileItWorks);
  ASSERT_TRUE(WaitForLine(child, "working")) << child.lines;
  test::TypeToChild(child, LongPaste());
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pasted Ctrl-C acted";
  // The Ctrl-C is dropped, as in any paste.
  std::string all = std::to_string(kPasted - 1);
  EXPECT_EQ(child.lines, "working\n" + all + " keys, " + all + " pasted\n");
}

std::string Letters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The editor keeps the keyboard between keys; after a hook's work the
// watcher may hold more than one read's worth of typed keys.
int KeepsTheKeyboardAfterWork(int report) {
  if (!OpenConsole()) return 1;
  Say(report, "working");
  usleep(400 * 1000);
  detail::KeepKeyboard(true);
  Say(report, "back");
  std::string keys;
  for (;;) {
    std::string key = WaitKeyFor(1000);
    if (key.empty()) break;
    keys += key;
  }
  detail::KeepKeyboard(false);
  Say(report, keys == Letters(6000) + "END" ? "in order" : "out of order");
  CloseConsole();
  return 0;
}

TEST(InputTiming, WhatTheWatcherKeptComesBeforeWhatIsTypedLater) {
  Child child;
  Start(child, KeepsTheKeyboardAfterWork);
  ASSERT_TRUE(WaitForLine(child, "working")) << child.lines;
  test::TypeToChild(child, Letters(6000));
  ASSERT_TRUE(WaitForLine(child, "back")) << child.lines;
  test::TypeToChild(child, "END");
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "working\nback\nin order\n");
}

}  // namespace
}  // namespace morvane
