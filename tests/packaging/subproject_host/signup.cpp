// SPDX-License-Identifier: MIT
#include "signup.h"

#include <morvane/console.h>

// Builds a two-field form and edits it in a headless console, where the scripted keys are queued
// before editing starts, then reports the outcome on one line.
morvane::FieldTable SignupTable() {
  morvane::FieldTable table;
  table.Add(3, 10, 12);
  table.Add(5, 10, 3, morvane::DigitsSpace);
  return table;
}

std::string FillIn(morvane::FieldTable& table, std::string_view keys) {
  morvane::OpenHeadlessConsole();
  morvane::FeedKeyBytes(keys);
  morvane::EditResult result = morvane::EditFields(table);
  std::string line = result == morvane::EditResult::Finished ? "finished" : "not finished";
  line += " bells=" + std::to_string(morvane::Screen().bellCount);
  // Fields count from 1, so slot 0 is skipped.
  for (std::size_t field = 1; field < table.item.size(); ++field) line += " [" + table.item[field] + "]";
  morvane::CloseConsole();
  return line;
}
