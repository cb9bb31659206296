// SPDX-License-Identifier: MIT
// The line mode: one plain prompt per field, for screen readers and serial lines.
#include "line_form.h"

#include "choice_fields.h"
#include "cross_checks.h"
#include "field_checks.h"
#include "file_io.h"
#include "form_opening.h"
#include "form_terminal.h"
#include "line_terminal.h"
#include "text_rules.h"
#include "wrapped_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace morvane::form {

namespace {

using Clock = std::chrono::steady_clock;

void Write(int fd, const std::string& text) { WriteAll(fd, text); }

// Without UTF-8 only a to z change. With it, a character whose capital has another width is kept
// as it is, so the answer's cell count does not change. A malformed byte returns the whole text
// unchanged.
std::string Upper(const std::string& text, bool utf8) {
  if (!utf8) {
    std::string out = text;
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t c = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                              static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    if (n <= 0) return text;
    utf8proc_int32_t upper = utf8proc_toupper(c);
    if (utf8proc_charwidth(upper) != utf8proc_charwidth(c)) upper = c;
    utf8proc_uint8_t bytes[4];
    auto size = utf8proc_encode_char(upper, bytes);
    out.append(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(n);
  }
  return out;
}

// This looks at characters, not at the number they form: "1-2.3" passes as Numeric. Spaces pass in
// both restricted classes, and Any refuses nothing.
bool ClassTakes(FieldClass c, const std::string& text) {
  for (char ch : text) {
    bool digit = ch >= '0' && ch <= '9';
    if (c == FieldClass::Digits && !digit && ch != ' ') return false;
    if (c == FieldClass::Numeric && !digit && ch != ' ' && ch != '-' && ch != '.') return false;
  }
  return true;
}

// The prompt, with `shown` the text an empty answer keeps (the starting
// text, trimmed, or the answer given before).
std::string Prompt(const FieldDef& f, const std::string& shown) {
  std::string prompt = f.label.empty() ? f.name : f.label;
  if (!f.pattern.empty()) prompt += " (" + f.pattern + ")";
  if (!f.choices.empty()) prompt += " (" + ChoicesShown(f) + ")";
  if (f.hidden && !shown.empty()) {
    prompt += " [unchanged if empty]";
  } else if (!shown.empty()) {
    prompt += " [" + shown + "]";
  }
  return prompt + ": ";
}

// The field a --same rule about field `i` pairs it with, among the fields
// answered already, when the two differ.
std::optional<std::size_t> SamePartnerDiffering(const FormDef& form, const std::vector<std::string>& values,
                                                const std::vector<bool>& answered, std::size_t i) {
  const FieldDef& f = form.fields[i];
  for (std::size_t j = 0; j < form.fields.size(); ++j) {
    const FieldDef& g = form.fields[j];
    bool pair = (f.same && f.same->other == g.name) || (g.same && g.same->other == f.name);
    if (j != i && pair && answered[j] && values[i] != values[j]) return j;
  }
  return std::nullopt;
}

}  // namespace

std::string LineAnswerProblem(const FieldDef& f, bool utf8, std::string& answer) {
  std::string problem = TextProblem(answer, utf8);
  if (!problem.empty()) return "The answer " + problem + ".";
  if (!f.choices.empty()) return ChoiceAnswerProblem(f, answer);
  if (f.upper) answer = Upper(answer, utf8);
  if (!f.pattern.empty() && !IsAscii(answer)) return "Only ASCII characters here.";
  if (!f.pattern.empty()) {
    std::optional<std::string> shaped = InTemplateShape(f.pattern, f.length, answer);
    if (!shaped) return "The answer does not fit the template " + f.pattern + ".";
    answer = *shaped;
  }
  if (!ClassTakes(f.inputClass, answer)) {
    return f.inputClass == FieldClass::Digits ? "Only digits here." : "Only digits, '-' and '.' here.";
  }
  int cells = TextCells(answer, utf8);
  if (cells > f.length) return "At most " + std::to_string(f.length) + " characters here.";
  return {};
}

void RunLineForm(const FormDef& form, int ttyFd, bool utf8, FormResult& result) {
  TakeLineTerminal(ttyFd);
  std::optional<Clock::time_point> deadline;
  if (form.timeoutSeconds > 0) {
    deadline = Clock::now() + std::chrono::milliseconds(Milliseconds(form.timeoutSeconds));
  }
  std::vector<std::unique_ptr<Regex>> regexes(form.fields.size());
  result.values.clear();
  for (const FieldDef& f : form.fields) result.values.push_back(TrimmedValue(f, f.value));
  if (!form.title.empty()) Write(ttyFd, form.title + "\n");
  for (const std::string& row : WrapParagraph(form.text, utf8, 78)) Write(ttyFd, row + "\n");
  if (!form.message.empty()) Write(ttyFd, MessageLine(form.message, utf8, 200) + "\n");
  result.outcome = Outcome::Finished;
  std::string pending;  // typed past the last answer's end

  std::vector<bool> answered(form.fields.size(), false);

  // Asks field i until its answer passes: kEnded when the form ended,
  // kPassed, or the field to ask again from (a --same pair that differs is
  // asked again from its first field).
  constexpr long kEnded = -1;
  constexpr long kPassed = -2;
  auto ask = [&](std::size_t i) -> long {
    const FieldDef& f = form.fields[i];
    if (f.match && !regexes[i]) {
      regexes[i] = std::make_unique<Regex>();
      CompileRegex(f.match->regex, *regexes[i]);
    }
    if (!f.help.empty()) Write(ttyFd, MessageLine(f.help, utf8, 200) + "\n");
    for (;;) {
      // Echo goes off before the prompt shows: what the user types once it
      // is there is never echoed, however quickly it comes.
      if (f.hidden) SetLineEcho(false);
      ShowPrompt(Prompt(f, result.values[i]));
      std::string answer;
      LineRead got = ReadTerminalLine(ttyFd, deadline, pending, answer);
      SetResumePrompt({});
      if (f.hidden) SetLineEcho(true);
      if (got != LineRead::Line) {
        Write(ttyFd, "\n");
        result.outcome = got == LineRead::End ? Outcome::Cancelled : got == LineRead::Lost ? Outcome::InputLost : Outcome::TimedOut;
        return kEnded;
      }
      std::string value = answer.empty() ? result.values[i] : answer;
      std::string problem = answer.empty() ? std::string() : LineAnswerProblem(f, utf8, value);
      value = TrimmedValue(f, value);
      if (problem.empty() && regexes[i] && !RegexMatches(*regexes[i], value)) problem = f.match->message;
      if (problem.empty() && !f.check.empty()) {
        CheckVerdict verdict = CheckField(f, value, form.checkTimeoutSeconds, deadline, problem);
        if (verdict == CheckVerdict::OutOfTime) {
          Write(ttyFd, "\n");
          result.outcome = Outcome::TimedOut;
          return kEnded;
        }
      }
      if (problem.empty()) {
        result.values[i] = value;
        answered[i] = true;
        std::optional<std::size_t> partner = SamePartnerDiffering(form, result.values, answered, i);
        if (!partner) return kPassed;
        const FieldDef& confirming = f.same && f.same->other == form.fields[*partner].name ? f : form.fields[*partner];
        Write(ttyFd, MessageLine(confirming.same->message, utf8, 200) + "\n");
        answered[i] = answered[*partner] = false;
        return static_cast<long>(std::min(i, *partner));
      }
      Write(ttyFd, MessageLine(problem, utf8, 200) + "\n");
    }
  };

  auto askUnanswered = [&] {
    for (std::size_t i = 0; i < form.fields.size() && result.outcome == Outcome::Finished;) {
      const FieldDef& f = form.fields[i];
      if (answered[i]) {
        ++i;
      } else if (f.readOnly) {
        Write(ttyFd, (f.label.empty() ? f.name : f.label) + ": " + f.value + "\n");
        answered[i++] = true;
      } else {
        long next = ask(i);
        if (next == kEnded) break;
        i = next == kPassed ? i + 1 : static_cast<std::size_t>(next);
      }
    }
  };
  // The --start field first, then the others in their order.
  if (!form.startField.empty()) ask(StartFieldIndex(form));
  askUnanswered();
  // The form check on the whole form: the field it names is asked again
  // (every field when it names none it could), until it passes.
  while (result.outcome == Outcome::Finished && !form.formCheck.empty()) {
    FormCheckVerdict verdict = RunFormCheck(form, result.values);
    if (verdict.passed) break;
    Write(ttyFd, MessageLine(verdict.message, utf8, 200) + "\n");
    bool named = verdict.field && !form.fields[*verdict.field].readOnly;
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      if (!form.fields[i].readOnly && (!named || *verdict.field == i)) answered[i] = false;
    }
    askUnanswered();
  }
  DiscardTypedAhead(ttyFd);
  GiveBackLineTerminal();
}

}  // namespace morvane::form
