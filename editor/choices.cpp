// SPDX-License-Identifier: MIT
// Choice fields: a field whose text is always one of a few choices, stepped
// through by Space, '+' and '-' or chosen by a first letter.
#include "editor_state.h"
#include "field_text.h"

#include "console/text.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

namespace {

// A text as the choices are compared: in the UTF-8 mode well-formed and
// composed, and without its trailing blanks (a padded text is the same
// choice).
std::string Comparable(std::string_view text) {
  std::string plain = Utf8Mode() ? ToNfc(text) : std::string(text);
  std::replace(plain.begin(), plain.end(), '\0', ' ');
  plain.erase(plain.find_last_not_of(' ') + 1);
  return plain;
}

std::size_t Width(const std::string& choice) { return Utf8Mode() ? CellCount(choice) : choice.size(); }

// A choice as the field's text: cut or padded to the field as any text.
std::string FieldText(const Field& f, const std::string& choice) {
  Field plain;
  plain.length = f.length;
  std::string text = choice;
  FitText(plain, text);
  return text;
}

// The first character of a choice, as the letter keys compare it: upper
// case, so that either case chooses it.
char32_t Folded(char32_t c) {
  if (Utf8Mode()) return UpperCase(c);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

char32_t FirstChar(const std::string& choice) {
  if (choice.empty()) return 0;
  if (!Utf8Mode()) return static_cast<unsigned char>(choice.front());
  Utf8Char ch = ReadUtf8Char(choice);
  return ch.valid ? ch.codePoint : 0;
}

// The choice `text` is (its index), or -1.
int ChoiceOf(const Field& f, const std::string& text) {
  for (std::size_t k = 0; k < f.choiceTexts.size(); ++k) {
    if (text == f.choiceTexts[k]) return static_cast<int>(k);
  }
  std::string comparable = Comparable(text);
  for (std::size_t k = 0; k < f.choices.size(); ++k) {
    if (comparable == f.choices[k]) return static_cast<int>(k);
  }
  return -1;
}

void Choose(Editor& ed, int k) {
  ed.text() = ed.current().choiceTexts[static_cast<std::size_t>(k)];
  RedrawCurrent(ed);
}

}  // namespace

void TakeChoices(Field& f, const std::vector<std::string>& given) {
  std::size_t widest = 1;
  for (const std::string& choice : given) {
    std::string comparable = Comparable(choice);
    // A choice given twice is one choice.
    if (std::find(f.choices.begin(), f.choices.end(), comparable) != f.choices.end()) continue;
    widest = std::max(widest, Width(comparable));
    f.choices.push_back(std::move(comparable));
  }
  f.length = static_cast<int>(std::min<std::size_t>(widest, static_cast<std::size_t>(kScreenCols + 1 - f.col)));
  // Choices the screen's edge cuts to one text are one choice too: the
  // user could not tell them apart, nor the host the texts.
  std::vector<std::string> distinct;
  for (std::string& choice : f.choices) {
    std::string text = FieldText(f, choice);
    if (std::find(f.choiceTexts.begin(), f.choiceTexts.end(), text) != f.choiceTexts.end()) continue;
    f.choiceTexts.push_back(std::move(text));
    distinct.push_back(std::move(choice));
  }
  f.choices = std::move(distinct);
  // A choice field is none of the text kinds.
  f.inputClass = AnyText;
  f.hidden = f.upperCase = f.typingReplaces = false;
  f.accepts = {};
}

bool FitChoice(const Field& f, std::string& text) {
  int k = ChoiceOf(f, text);
  if (k >= 0 && text == f.choiceTexts[static_cast<std::size_t>(k)]) return false;
  text = f.choiceTexts[static_cast<std::size_t>(std::max(k, 0))];
  return true;
}

CharOutcome ChooseByKey(Editor& ed, char32_t typed) {
  const Field& f = ed.current();
  auto count = static_cast<int>(f.choices.size());
  int k = std::max(ChoiceOf(f, ed.text()), 0);
  if (typed == ' ' || typed == '+' || typed == '-') {
    Choose(ed, (k + (typed == '-' ? count - 1 : 1)) % count);
    return CharOutcome::Chosen;
  }
  // The next choice that starts with the letter, this one last: typed
  // again, the letter goes on to the one after.
  for (int step = 1; step <= count; ++step) {
    int next = (k + step) % count;
    char32_t first = FirstChar(f.choices[static_cast<std::size_t>(next)]);
    if (first != 0 && Folded(first) == Folded(typed)) {
      Choose(ed, next);
      return CharOutcome::Chosen;
    }
  }
  Beep();
  return CharOutcome::Refused;
}

bool PasteChoice(Editor& ed) {
  int k = ChoiceOf(ed.current(), clipboard);
  if (k < 0) return false;
  Choose(ed, k);
  return true;
}

}  // namespace morvane::detail
