// An address card: a small data-entry form of its own, built on EditFields.
//
//   address_card                  edits a card on the terminal, then prints it
//   address_card --headless-test  reads key bytes (as a terminal sends them)
//                                 from standard input, edits the card without
//                                 a terminal, then prints the bell count,
//                                 the screen, how editing ended and the texts
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct CardField {
  const char* label;
  int labelCol;
  int row, col, length;
  morvane::InputClass inputClass;
  int escLocked;  // 1: Esc cannot cancel the card from this field
  const char* start;
};

constexpr CardField kCard[] = {
    {"Name", 4, 5, 16, 30, morvane::AnyText, 0, ""},
    {"Street", 4, 7, 16, 30, morvane::AnyText, 0, ""},
    {"City", 4, 9, 16, 20, morvane::AnyText, 0, ""},
    {"Postcode", 40, 9, 50, 5, morvane::DigitsSpace, 0, ""},
    {"Country", 4, 11, 16, 20, morvane::AnyText, 0, "Netherlands"},
    {"Phone", 4, 13, 16, 16, morvane::Numeric, 1, ""},
};
constexpr int kFieldCount = static_cast<int>(std::size(kCard));

// Every table has a slot 0 that the editor leaves alone: fields are 1..count.
morvane::FieldTable CardTable() {
  morvane::FieldTable t;
  t.count = kFieldCount;
  auto slots = static_cast<std::size_t>(kFieldCount + 1);
  t.row.resize(slots);
  t.col.resize(slots);
  t.escLocked.resize(slots);
  t.item.resize(slots);
  t.length.resize(slots);
  t.inputClass.resize(slots);
  for (int n = 1; n <= kFieldCount; ++n) {
    const CardField& f = kCard[n - 1];
    t.row[n] = static_cast<std::int16_t>(f.row);
    t.col[n] = static_cast<std::int16_t>(f.col);
    t.length[n] = static_cast<std::int16_t>(f.length);
    t.inputClass[n] = f.inputClass;
    t.escLocked[n] = static_cast<std::int16_t>(f.escLocked);
    t.item[n] = f.start;
  }
  return t;
}

void DrawCard() {
  using namespace morvane;
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  ClearScreen();
  Locate(2, 4);
  WriteText("Address card");
  for (const CardField& f : kCard) {
    Locate(f.row, f.labelCol);
    WriteText(f.label);
  }
  Locate(23, 4);
  WriteText("Enter: next field (done in the last)   Ctrl-F10: done   Esc: cancel");
}

const char* ResultName(morvane::EditResult result) {
  switch (result) {
    case morvane::EditResult::Finished:
      return "finished";
    case morvane::EditResult::Abandoned:
      return "cancelled";
    case morvane::EditResult::InputLost:
      return "input lost";
  }
  return "?";
}

// The rows of the screen model with their trailing blanks cut, and how
// often the bell sounded (a refused character, Esc where it is locked).
void PrintScreen() {
  std::printf("bells: %lu\nscreen:\n", morvane::Screen().bellCount);
  for (int row = 1; row <= morvane::kScreenRows; ++row) {
    std::string text = morvane::Screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("|%s\n", text.c_str());
  }
}

void PrintCard(morvane::EditResult result, const morvane::FieldTable& card) {
  std::printf("result: %s\n", ResultName(result));
  for (int n = 1; n <= kFieldCount; ++n) {
    std::printf("%s: [%s]\n", kCard[n - 1].label, card.item[n].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = argc > 1 && std::string_view(argv[1]) == "--headless-test";
  if (headless) {
    morvane::OpenHeadlessConsole();
    std::string keys{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    morvane::FeedKeyBytes(keys);
  } else if (std::string error; !morvane::OpenConsole(&error)) {
    std::fprintf(stderr, "address_card: %s\n", error.c_str());
    return 1;
  }

  // The colours are program-wide: set them before drawing and editing.
  morvane::screenColors = {.pageForeground = 14, .pageBackground = 1,
                           .fieldForeground = 0, .fieldBackground = 7};
  DrawCard();
  morvane::FieldTable card = CardTable();
  morvane::EditResult result = morvane::EditFields(card);

  if (headless) PrintScreen();  // the model is gone once the console closes
  morvane::CloseConsole();
  PrintCard(result, card);
  return result == morvane::EditResult::InputLost ? 1 : 0;
}
