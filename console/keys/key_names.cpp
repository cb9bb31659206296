// SPDX-License-Identifier: MIT
// Names of PC key strings, for test messages and key-code debugging.
#include "console/keys/key_names.h"

#include <cstdio>

namespace morvane::detail {
namespace {

// Runs of consecutive scan codes: the first code, a prefix, and one label per
// code, separated by spaces.
struct NameRun {
  int first;
  std::string_view prefix;
  std::string_view labels;
};

constexpr NameRun kExtendedNames[] = {
    {1, "Alt-", "Esc"},
    {3, "", "Ctrl-Space"},  // NUL: Ctrl-Space, Ctrl-2, Ctrl-@
    {14, "Alt-", "Backspace"},
    {15, "Shift-", "Tab"},
    {16, "Alt-", "Q W E R T Y U I O P [ ] Enter"},
    {30, "Alt-", "A S D F G H J K L ; ' `"},
    {43, "Alt-", "\\ Z X C V B N M , . /"},
    {59, "", "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    {71, "", "Home Up PgUp"},
    {75, "", "Left"},
    {77, "", "Right"},
    {79, "", "End Down PgDn Ins Del"},
    {84, "Shift-", "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    {94, "Ctrl-", "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    {104, "Alt-", "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    {115, "Ctrl-", "Left Right End PgDn Home"},
    {120, "Alt-", "1 2 3 4 5 6 7 8 9 0 - ="},
    {132, "Ctrl-", "PgUp"},
    {133, "", "F11 F12"},
    {135, "Shift-", "F11 F12"},
    {137, "Ctrl-", "F11 F12"},
    {139, "Alt-", "F11 F12"},
    {141, "Ctrl-", "Up"},
    {145, "Ctrl-", "Down Ins Del Tab"},
    {151, "Alt-", "Home Up PgUp"},
    {155, "Alt-", "Left"},
    {157, "Alt-", "Right"},
    {159, "Alt-", "End Down PgDn Ins Del"},
    {165, "Alt-", "Tab KeypadEnter"},
};

// Ordinary keys below 32 with a name of their own; the rest are Ctrl-letters.
struct ByteName {
  int code;
  std::string_view name;
};

constexpr ByteName kByteNames[] = {
    {8, "Backspace"}, {9, "Tab"},     {10, "Ctrl-Enter"}, {13, "Enter"},  {27, "Esc"},
    {28, "Ctrl-\\"},  {29, "Ctrl-]"}, {30, "Ctrl-^"},     {31, "Ctrl-_"}, {127, "Ctrl-Backspace"},
};

// The `index`-th space-separated label of `labels`, or "" when there is none.
std::string_view Label(std::string_view labels, int index) {
  for (; index > 0; --index) {
    std::size_t space = labels.find(' ');
    if (space == std::string_view::npos) return {};
    labels.remove_prefix(space + 1);
  }
  return labels.substr(0, labels.find(' '));
}

std::string ExtendedName(int scan) {
  for (const NameRun& run : kExtendedNames) {
    if (scan < run.first) continue;
    std::string_view label = Label(run.labels, scan - run.first);
    if (!label.empty()) return std::string(run.prefix) + std::string(label);
  }
  return "extended " + std::to_string(scan);
}

std::string OrdinaryName(int code) {
  for (const ByteName& entry : kByteNames) {
    if (entry.code == code) return std::string(entry.name);
  }
  if (code >= 1 && code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + code - 1);
  if (code >= 32 && code < 127) return std::string("'") + static_cast<char>(code) + "'";
  return "code " + std::to_string(code);
}

// Anything that is not a key string at all, byte by byte.
std::string RawBytes(std::string_view bytes) {
  std::string name = "bytes";
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", c);
    name += hex;
  }
  return name;
}

}  // namespace

std::string KeyName(std::string_view keyString) {
  if (keyString.empty()) return "empty";
  if (keyString.size() == 1) return OrdinaryName(static_cast<unsigned char>(keyString[0]));
  if (keyString.size() == 2 && keyString[0] == '\0') {
    return ExtendedName(static_cast<unsigned char>(keyString[1]));
  }
  return RawBytes(keyString);
}

}  // namespace morvane::detail
