// SPDX-License-Identifier: MIT
// Choice fields: their options shaped, checked and given to the editor.
#include "choice_fields.h"

#include "text_rules.h"

#include <algorithm>

namespace morvane::form {

namespace {

// ASCII letters in lower case, so that an answer matches in either case.
std::string Folded(std::string text) {
  // Each byte is replaced by one byte, so the length stays the same and prefixes can be compared.
  // The bytes of a UTF-8 character beyond ASCII are all 0x80 or above and pass unchanged.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitChoices(const std::string& text) {
  std::vector<std::string> choices;
  std::size_t start = 0;
  // Each turn takes the piece before a bar; the piece after the last bar is added below the loop.
  // "Yes|" therefore gives "Yes" and an empty option, and an empty text gives one empty option,
  // both left for ChoiceProblem to refuse.
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    choices.push_back(text.substr(start, bar - start));
  }
  choices.push_back(text.substr(start));
  return choices;
}

void ShapeChoiceFields(FormDef& form, bool utf8) {
  for (FieldDef& f : form.fields) {
    if (f.choices.empty()) continue;
    int widest = 1;
    for (const std::string& choice : f.choices) {
      // An option not fit to show is left out of the measuring; ChoiceProblem reports it. With
      // none measured the length stays 1, never 0.
      if (TextProblem(choice, utf8).empty()) widest = std::max(widest, TextCells(choice, utf8));
    }
    f.length = widest;
    // This has to happen before ChoiceProblem runs, which would refuse an empty value as none of
    // the choices.
    if (f.value.empty()) f.value = f.choices.front();
  }
}

std::string ChoiceProblem(const FieldDef& f, bool utf8) {
  if (f.hidden || !f.pattern.empty()) return "a choice field cannot be hidden or have a template";
  for (const std::string& choice : f.choices) {
    if (choice.find_first_not_of(' ') == std::string::npos) return "a choice is empty";
    std::string problem = TextProblem(choice, utf8);
    if (!problem.empty()) return "the choice \"" + choice + "\" " + problem;
    if (TextCells(choice, utf8) > 80) return "the choice \"" + choice + "\" is wider than the page (80 cells)";
  }
  // The starting value must match an option exactly, case included, unlike an answer typed in the
  // line mode.
  if (std::find(f.choices.begin(), f.choices.end(), f.value) == f.choices.end()) {
    return "the value \"" + f.value + "\" is none of the choices " + ChoicesShown(f);
  }
  return {};
}

std::string ChoicesShown(const FieldDef& f) {
  std::string shown;
  for (const std::string& choice : f.choices) shown += (shown.empty() ? "" : "|") + choice;
  return shown;
}

std::string ChoiceAnswerProblem(const FieldDef& f, std::string& answer) {
  std::string typed = Folded(answer);
  const std::string* started = nullptr;
  int starting = 0;
  for (const std::string& choice : f.choices) {
    std::string folded = Folded(choice);
    // A whole match wins at once, even over options already counted as starting with the answer:
    // with "Not sure|No", "no" picks "No", while "n" fits both and is refused. An empty answer
    // starts every option, so it passes only when there is just one.
    if (folded == typed) {
      answer = choice;
      return {};
    }
    if (folded.compare(0, typed.size(), typed) == 0) {
      started = &choice;
      ++starting;
    }
  }
  if (starting == 1) {
    answer = *started;
    return {};
  }
  return "Choose one of " + ChoicesShown(f) + ".";
}

}  // namespace morvane::form
