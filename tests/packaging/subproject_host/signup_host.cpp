// SPDX-License-Identifier: MIT
// Fills in the host library's form from scripted keys and prints the result
// with the version of MORVANE it was built with.
#include <morvane/version.h>

#include <cstdio>

#include "signup.h"

int main() {
  morvane::FieldTable table = SignupTable();
  std::string line = FillIn(table, "Ada\r4x2\r");  // the letter is refused by the age field
  std::printf("%s morvane=%s\n", line.c_str(), MORVANE_VERSION_STRING);
  return 0;
}
