// SPDX-License-Identifier: MIT
// The text of --help.
#include "usage.h"

namespace morvane::form {

// Supplies the help text as one fixed string, which the caller is left to print.
std::string UsageText() {
  // The raw literal ends only at its own delimiter, the word "usage" between the parenthesis and
  // the quote. A plain raw string would stop early, at the parenthesis and quote that close the
  // eval example in the text. Backslashes stay as typed, so the one ending the example's first
  // line is printed and "\n" shows as two characters. The text begins right after the opening
  // parenthesis, without a blank line, and ends with a newline. The 1-80 length and the NAME
  // pattern restate what CheckField and IsName enforce in validate.cpp, so a change to either rule
  // has to be made in both places.
  return R"usage(Usage: morvane-form [OPTION]... --field NAME LENGTH LABEL [--field ...]
       morvane-form --form FILE|- [OPTION]...
Shows a form on the terminal and writes the answers to standard output.

  answers=$(morvane-form --field name 30 'Your name' \
            --field age 3 'Age' --class age digits) || exit
  eval "$answers"

The status is tested on the assignment: eval "$(morvane-form ...)" || exit
would go on after Esc or an error, since eval of nothing succeeds.

Fields (NAME is [A-Za-z_][A-Za-z0-9_]*; options name the field they change):
  --field NAME LENGTH LABEL   a field of LENGTH cells (1-80)
  --value NAME TEXT           its starting text
  --value-env NAME VAR        its starting text from environment variable VAR
  --class NAME digits|numeric|any
  --upper NAME                letters stored in upper case
  --hidden NAME               shown as '*' (never on the terminal)
  --readonly NAME             shown, never changed
  --template NAME PATTERN     9 a digit, A a letter, X any; others fixed
  --esc-locked NAME           Esc does not cancel in this field
  --keep NAME                 typing edits the starting text (else replaces it)
  --choice NAME 'A|B|...'     the text is one of these (Space, +, - or a letter)
  --match NAME REGEX MESSAGE  the text must match REGEX (as grep -E)
  --check NAME COMMAND        sh -c COMMAND must pass (the text a line on stdin)
  --check-timeout SECONDS     how long a check may run (default 5)
  --help NAME TEXT            a help line shown while the field is current
  --same NAME OTHER MESSAGE   the text must equal field OTHER's (typed twice)
  --at NAME ROW COL           place the field yourself
Form:
  --title TEXT  --label ROW COL TEXT  --timeout SECONDS  --form FILE|-  --line
  --message TEXT              shown on the message line as the form opens
  --start NAME                the field the form opens in
  --text TEXT                 a paragraph under the title ("\n" breaks a line)
  --form-check COMMAND        on finishing: every answer as JSON on its stdin,
                              must succeed; a first line "NAME: message" names
                              the field at fault
Answers:
  --format sh|json|nul|lines  (default sh: NAME='value' lines for eval)
  --prefix P  --output FILE  --output-fd N  --print-on-cancel
  --help  --version

Exit status: 0 finished, 1 cancelled (Esc), 2 usage or value error,
3 no terminal, 4 terminal lost, 5 answers not written, 124 timeout,
130 Ctrl-C.  See morvane-form(1).
)usage";
}

}  // namespace morvane::form
