// SPDX-License-Identifier: MIT
// Reading the form file (--form) as JSON, each mistake named by field and key.
#include "form_file.h"

#include "command_line.h"
#include "text_rules.h"

#include <nlohmann/json.hpp>

#include <initializer_list>

namespace morvane::form {

namespace {

using Json = nlohmann::json;

// A problem in the file, with where it is ("field \"email\": key \"length\"").
struct FormFileError {
  // The whole message, place included. Fail throws it and ParseFormFile catches it, so the readers
  // between them return plain values and pass no error back.
  std::string text;
};

// Being noreturn, it lets a caller go straight on to use the value once its test has passed.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw FormFileError{where + ": " + what}; }

// Refusing unknown keys means a misspelt one is reported instead of being silently ignored.
// Callers make sure first that the value is an object.
void OnlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
  for (const auto& item : object.items()) {
    bool found = false;
    for (const char* key : known) found = found || item.key() == key;
    if (!found) Fail(where, "unknown key \"" + item.key() + "\"");
  }
}

// With what Fail adds, a message reads: field "email": key "length": must be a whole number from 1
// to 80.
std::string Key(const std::string& where, const char* key) { return where + ": key \"" + key + "\""; }

// Nothing is converted: the number 5 is refused where "5" is wanted.
std::string String(const Json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "must be a string");
  return value.get<std::string>();
}

bool Bool(const Json& value, const std::string& where) {
  if (!value.is_boolean()) Fail(where, "must be true or false");
  return value.get<bool>();
}

int Int(const Json& value, const std::string& where, int low, int high) {
  // The type is tested first, since get would throw on a string with a message that does not name
  // the key. 3.0 counts as a decimal and is refused. The range is checked as long long, so a
  // number too big for int is refused before it is narrowed.
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high) {
    Fail(where, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value.get<int>();
}

double Seconds(const Json& value, const std::string& where) {
  // Whole numbers and decimals both pass, and 86400 itself is allowed. 0 is refused although
  // FormDef uses it for no timeout; a file gets that by leaving the key out.
  if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > 86400) {
    Fail(where, "must be a number of seconds above 0 (at most 86400)");
  }
  return value.get<double>();
}

// An object of exactly two strings, {"first": A, "second": B}.
std::pair<std::string, std::string> TwoStrings(const Json& value, const std::string& at, const char* first,
                                               const char* second) {
  std::string both = "\"" + std::string(first) + "\" and \"" + second + "\"";
  if (!value.is_object()) Fail(at, "must be an object with " + both);
  OnlyKeys(value, at, {first, second});
  // With OnlyKeys before it, this leaves exactly the two keys. It must come before the lookups
  // below, because [] on a const object requires the key to exist.
  if (!value.contains(first) || !value.contains(second)) Fail(at, "needs " + both);
  return {String(value[first], at + " \"" + first + "\""), String(value[second], at + " \"" + second + "\"")};
}

FieldDef ReadField(const Json& entry, std::size_t index) {
  std::string where = "field " + std::to_string(index + 1);
  if (!entry.is_object()) Fail(where, "must be an object");
  // Messages give the field's position, counted from 1, until its name can be used. A name that is
  // not a string is passed over here, so that String below reports it under the position.
  if (entry.contains("name") && entry["name"].is_string()) where = "field \"" + entry["name"].get<std::string>() + "\"";
  OnlyKeys(entry, where,
           {"name", "length", "label", "value", "class", "upper", "hidden", "readonly", "template",
            "esc_locked", "keep", "match", "check", "choice", "at", "help", "same"});
  // The three required keys are read below with [] on a const object, which must not be given a
  // missing key.
  for (const char* key : {"name", "length", "label"}) {
    if (!entry.contains(key)) Fail(where, "key \"" + std::string(key) + "\" is missing");
  }
  // Keys that are absent leave FieldDef's defaults. Only types, ranges and known words are checked
  // here; nothing compares one key with another, such as the value with the length.
  FieldDef f;
  f.name = String(entry["name"], Key(where, "name"));
  f.length = Int(entry["length"], Key(where, "length"), 1, 80);
  f.label = String(entry["label"], Key(where, "label"));
  if (entry.contains("value")) f.value = String(entry["value"], Key(where, "value"));
  if (entry.contains("class")) {
    std::string c = String(entry["class"], Key(where, "class"));
    if (c == "digits") {
      f.inputClass = FieldClass::Digits;
    } else if (c == "numeric") {
      f.inputClass = FieldClass::Numeric;
    } else if (c != "any") {
      // "any" reaches neither assignment nor this error, as it is already the default.
      Fail(Key(where, "class"), "must be \"digits\", \"numeric\" or \"any\"");
    }
  }
  if (entry.contains("upper")) f.upper = Bool(entry["upper"], Key(where, "upper"));
  if (entry.contains("hidden")) f.hidden = Bool(entry["hidden"], Key(where, "hidden"));
  if (entry.contains("readonly")) f.readOnly = Bool(entry["readonly"], Key(where, "readonly"));
  if (entry.contains("esc_locked")) f.escLocked = Bool(entry["esc_locked"], Key(where, "esc_locked"));
  if (entry.contains("keep")) f.keep = Bool(entry["keep"], Key(where, "keep"));
  if (entry.contains("template")) f.pattern = String(entry["template"], Key(where, "template"));
  if (entry.contains("check")) f.check = String(entry["check"], Key(where, "check"));
  if (entry.contains("choice")) {
    const Json& choices = entry["choice"];
    std::string at = Key(where, "choice");
    // An empty array would leave `choices` just as if the key were absent, so it is refused rather
    // than ignored.
    if (!choices.is_array() || choices.empty()) Fail(at, "must be an array of one or more strings");
    for (const Json& choice : choices) f.choices.push_back(String(choice, at));
  }
  if (entry.contains("match")) {
    auto [regex, message] = TwoStrings(entry["match"], Key(where, "match"), "regex", "message");
    f.match = MatchRule{regex, message};
  }
  if (entry.contains("help")) f.help = String(entry["help"], Key(where, "help"));
  if (entry.contains("same")) {
    auto [other, message] = TwoStrings(entry["same"], Key(where, "same"), "field", "message");
    f.same = SameRule{other, message};
  }
  if (entry.contains("at")) {
    const Json& placement = entry["at"];
    std::string at = Key(where, "at");
    if (!placement.is_array() || placement.size() != 2) Fail(at, "must be [row, column]");
    // Row and column are set together or not at all, so a field read here never has just one of
    // them. Both count from 1.
    f.row = Int(placement[0], at + " row", 1, 25);
    f.col = Int(placement[1], at + " column", 1, 80);
  }
  return f;
}

LabelDef ReadLabel(const Json& entry, std::size_t index) {
  std::string where = "label " + std::to_string(index + 1);
  if (!entry.is_object()) Fail(where, "must be an object");
  OnlyKeys(entry, where, {"row", "col", "text"});
  for (const char* key : {"row", "col", "text"}) {
    if (!entry.contains(key)) Fail(where, "key \"" + std::string(key) + "\" is missing");
  }
  // Braces evaluate their items from left to right, so with several mistakes the row is reported
  // before the column, and the column before the text.
  return {Int(entry["row"], Key(where, "row"), 1, 25), Int(entry["col"], Key(where, "col"), 1, 80),
          String(entry["text"], Key(where, "text"))};
}

}  // namespace

// Title, message and the other single values replace what `form` holds, while labels and fields
// are added after those already there. Keys are read in the order of this code, not of the file. A
// failure part way leaves what was read so far in `form`, so after false its contents are
// incomplete.
bool ParseFormFile(std::string_view json, FormDef& form, std::string& error) {
  try {
    Json root = Json::parse(json.begin(), json.end());
    if (!root.is_object()) Fail("form file", "must be a JSON object");
    OnlyKeys(root, "form file", {"title", "timeout", "message", "start", "labels", "fields", "text", "form_check"});
    if (root.contains("title")) form.title = String(root["title"], "form file: key \"title\"");
    if (root.contains("message")) form.message = String(root["message"], "form file: key \"message\"");
    if (root.contains("start")) form.startField = String(root["start"], "form file: key \"start\"");
    if (root.contains("text")) form.text = String(root["text"], "form file: key \"text\"");
    if (root.contains("form_check")) form.formCheck = String(root["form_check"], "form file: key \"form_check\"");
    if (root.contains("timeout")) form.timeoutSeconds = Seconds(root["timeout"], "form file: key \"timeout\"");
    if (root.contains("labels")) {
      const Json& labels = root["labels"];
      if (!labels.is_array()) Fail("form file: key \"labels\"", "must be an array");
      for (std::size_t i = 0; i < labels.size(); ++i) form.labels.push_back(ReadLabel(labels[i], i));
    }
    // The key is required, but an empty array gets through here.
    if (!root.contains("fields")) Fail("form file", "key \"fields\" is missing");
    const Json& fields = root["fields"];
    if (!fields.is_array()) Fail("form file: key \"fields\"", "must be an array");
    for (std::size_t i = 0; i < fields.size(); ++i) form.fields.push_back(ReadField(fields[i], i));
    return true;
  } catch (const FormFileError& e) {
    error = e.text;
  } catch (const Json::parse_error& e) {
    // parse_error derives from Json::exception, so its handler has to stand before the general
    // one, which takes the library's other errors.
    error = std::string("form file is not valid JSON: ") + e.what();
  } catch (const Json::exception& e) {
    error = std::string("form file: ") + e.what();
  }
  // Keys and names come from the file: whatever they hold, one line.
  error = OneLine(error);
  return false;
}

}  // namespace morvane::form
