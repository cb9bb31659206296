// SPDX-License-Identifier: MIT
// Form files for morvane-form, and their starting values, through the
// checks made before a form is shown and the answers it writes. Whatever
// the bytes, reading and checking never fail badly; and for every form the
// checks accept, the sh answers read back (their quoting undone as a POSIX
// shell undoes it) as exactly the values, one line per field, the JSON
// answers parse back to the same values, and the NUL answers split into
// one NAME=value item per field. Every text a laid-out page places (the
// title, the wrapped paragraph, the labels, above their fields or beside
// them) stays on the page, and the answers the form check reads parse back
// to the values.
#include "answers.h"
#include "choice_fields.h"
#include "cross_checks.h"
#include "text_rules.h"
#include "layout.h"
#include "form_file.h"
#include "validate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace morvane::form;

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "morvane-form answers: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Undoes one NAME='...' line as sh reads it; false if it is not one.
bool ReadShLine(std::string_view& rest, std::string& name, std::string& value) {
  std::size_t eq = rest.find('=');
  if (eq == std::string_view::npos) return false;
  name = std::string(rest.substr(0, eq));
  rest.remove_prefix(eq + 1);
  value.clear();
  for (;;) {
    if (rest.empty() || rest[0] != '\'') return false;
    std::size_t close = rest.find('\'', 1);
    if (close == std::string_view::npos) return false;
    value += rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    if (rest.substr(0, 2) == "\\'") {  // '\'' : a quote, then quoting again
      value += '\'';
      rest.remove_prefix(2);
      continue;
    }
    if (rest.empty() || rest[0] != '\n') return false;
    rest.remove_prefix(1);
    return true;
  }
}

void CheckAnswers(FormDef form, const FormResult& result) {
  form.format = OutputFormat::Sh;
  std::string sh = FormatAnswers(form, result);
  std::string_view rest = sh;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    std::string name, value;
    if (!ReadShLine(rest, name, value)) Fault("sh line not read back", sh);
    if (name != form.prefix + form.fields[i].name) Fault("sh name", name);
    if (value != result.values[i]) Fault("sh value", value);
  }
  if (!rest.empty()) Fault("sh answers run on", std::string(rest));

  form.format = OutputFormat::Json;
  nlohmann::json parsed = nlohmann::json::parse(FormatAnswers(form, result));
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (parsed["values"][form.prefix + form.fields[i].name] != result.values[i]) Fault("json value", result.values[i]);
  }

  form.format = OutputFormat::Nul;
  std::string nul = FormatAnswers(form, result);
  std::size_t start = 0;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    std::size_t end = nul.find('\0', start);
    if (end == std::string::npos) Fault("nul items", nul);
    if (nul.substr(start, end - start) != form.prefix + form.fields[i].name + "=" + result.values[i]) {
      Fault("nul item", nul.substr(start, end - start));
    }
    start = end + 1;
  }
  if (start != nul.size()) Fault("nul answers run on", nul);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view json(reinterpret_cast<const char*>(data), size);
  FormDef form;
  std::string error;
  if (!ParseFormFile(json, form, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) Fault("error not one line", error);
    return 0;
  }
  // The C library's regcomp is not what is under test here (and some
  // expressions take it long): the checks run without them.
  for (FieldDef& f : form.fields) f.match.reset();
  form.prefix = size % 2 ? "p_" : "";
  FormDef given = form;
  for (bool utf8 : {true, false}) {
    form = given;
    ShapeChoiceFields(form, utf8);
    if (!ValidateForm(form, utf8, error)) continue;
    for (const FieldDef& f : form.fields) {
      bool chosen = f.choices.empty() || std::find(f.choices.begin(), f.choices.end(), f.value) != f.choices.end();
      if (!chosen) Fault("a choice field's value is none of its choices", f.value);
    }
    Page page;
    if (LayOut(form, utf8, page, error)) {
      for (const PlacedText& t : page.texts) {
        if (t.row < 1 || t.row > kHintRow || t.col < 1 || t.col + TextCells(t.text, utf8) - 1 > 80) {
          Fault("a text off the page", t.text);
        }
      }
      if (page.messageRows < 1 || page.messageRows > 3 || page.messageRow - page.messageRows < 0) {
        Fault("message rows", std::to_string(page.messageRows));
      }
    }
    FormResult result{Outcome::Finished, {}};
    for (const FieldDef& f : form.fields) result.values.push_back(TrimmedValue(f, f.value));
    for (const std::string& v : result.values) {
      if (v.find('\n') != std::string::npos || v.find('\0') != std::string::npos) Fault("value spans lines", v);
    }
    CheckAnswers(form, result);
    nlohmann::json seen = nlohmann::json::parse(AnswersJson(form, result.values));
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      if (seen[form.fields[i].name] != result.values[i]) Fault("form check answers", result.values[i]);
    }
  }
  return 0;
}
