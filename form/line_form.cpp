// SPDX-License-Identifier: MIT
#include "line_form.h"

#include "choice_fields.h"
#include "ending_signals.h"
#include "field_checks.h"
#include "file_io.h"
#include "form_opening.h"
#include "line_terminal.h"
#include "text_rules.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utf8proc.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace morvane::form {

namespace {

using Clock = std::chrono::steady_clock;

void Write(int fd, const std::string& text) { WriteAll(fd, text); }

enum class Read { Line, End, Lost, Late };

// Reads one line (without its newline) before `deadline`, if any. Bytes
// read past the line's end stay in `pending` for the next one.
Read ReadLine(int fd, std::optional<Clock::time_point> deadline, std::string& pending, std::string& line) {
  for (;;) {
    std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return Read::Line;
    }
    int wait = -1;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return Read::Late;
      wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Read::Lost;
    if (ready == 0) return Read::Late;
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return Read::Lost;
    if (n == 0) {
      // End of input: Ctrl-D, or a terminal that hung up.
      if (TerminalGone(fd)) return Read::Lost;
      if (pending.empty()) return Read::End;
      line.swap(pending);  // Ctrl-D ends a started line too
      pending.clear();
      return Read::Line;
    }
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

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

bool ClassTakes(FieldClass c, const std::string& text) {
  for (char ch : text) {
    bool digit = ch >= '0' && ch <= '9';
    if (c == FieldClass::Digits && !digit && ch != ' ') return false;
    if (c == FieldClass::Numeric && !digit && ch != ' ' && ch != '-' && ch != '.') return false;
  }
  return true;
}

std::string Prompt(const FieldSpec& f) {
  std::string prompt = f.label.empty() ? f.name : f.label;
  if (!f.pattern.empty()) prompt += " (" + f.pattern + ")";
  if (!f.choices.empty()) prompt += " (" + ChoicesShown(f) + ")";
  if (f.hidden && !f.value.empty()) {
    prompt += " [unchanged if empty]";
  } else if (!f.value.empty()) {
    prompt += " [" + f.value + "]";
  }
  return prompt + ": ";
}

}  // namespace

std::string LineAnswerProblem(const FieldSpec& f, bool utf8, std::string& answer) {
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

void RunLineForm(const FormSpec& form, int ttyFd, bool utf8, FormResult& result) {
  TakeLineTerminal(ttyFd);
  std::optional<Clock::time_point> deadline;
  if (form.timeoutSeconds > 0) {
    deadline = Clock::now() + std::chrono::milliseconds(Milliseconds(form.timeoutSeconds));
  }
  std::vector<std::unique_ptr<Regex>> regexes(form.fields.size());
  result.values.clear();
  for (const FieldSpec& f : form.fields) result.values.push_back(TrimmedValue(f, f.value));
  if (!form.title.empty()) Write(ttyFd, form.title + "\n");
  if (!form.message.empty()) Write(ttyFd, MessageLine(form.message, utf8, 200) + "\n");
  result.outcome = Outcome::Finished;
  std::string pending;  // typed past the last answer's end

  for (std::size_t i : LineAskingOrder(form)) {
    if (result.outcome != Outcome::Finished) break;
    const FieldSpec& f = form.fields[i];
    if (f.readOnly) {
      Write(ttyFd, (f.label.empty() ? f.name : f.label) + ": " + f.value + "\n");
      continue;
    }
    if (f.match) {
      regexes[i] = std::make_unique<Regex>();
      CompileRegex(f.match->regex, *regexes[i]);
    }
    for (;;) {
      // Echo goes off before the prompt shows: what the user types once it
      // is there is never echoed, however quickly it comes.
      if (f.hidden) SetLineEcho(false);
      ShowPrompt(Prompt(f));
      std::string answer;
      Read got = ReadLine(ttyFd, deadline, pending, answer);
      SetResumePrompt({});
      if (f.hidden) SetLineEcho(true);
      if (got != Read::Line) {
        Write(ttyFd, "\n");
        result.outcome = got == Read::End ? Outcome::Cancelled : got == Read::Lost ? Outcome::InputLost : Outcome::TimedOut;
        break;
      }
      std::string value = answer.empty() ? f.value : answer;
      std::string problem = answer.empty() ? std::string() : LineAnswerProblem(f, utf8, value);
      value = TrimmedValue(f, value);
      if (problem.empty() && regexes[i] && !RegexMatches(*regexes[i], value)) problem = f.match->message;
      if (problem.empty() && !f.check.empty()) {
        CheckVerdict verdict = CheckField(f, value, form.checkTimeoutSeconds, deadline, problem);
        if (verdict == CheckVerdict::OutOfTime) {
          Write(ttyFd, "\n");
          result.outcome = Outcome::TimedOut;
          break;
        }
      }
      if (problem.empty()) {
        result.values[i] = value;
        break;
      }
      Write(ttyFd, MessageLine(problem, utf8, 200) + "\n");
    }
  }
  tcflush(ttyFd, TCIFLUSH);
  GiveBackLineTerminal();
}

}  // namespace morvane::form
