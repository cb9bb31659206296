// SPDX-License-Identifier: MIT
// EditFields on the headless console, over the demonstration's field table:
// how many keys a second the editor handles, and what entry (padding and
// drawing every field) costs on its own.
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using morvane::ExtendedKey;

// The demonstration's eight fields.
morvane::FieldTable DemoTable() {
  struct Field {
    std::int16_t row, col, length, inputClass, escLocked;
    const char* start;
  };
  static constexpr Field kFields[] = {
      {3, 44, 5, morvane::DigitsSpace, 0, " "},
      {5, 50, 25, morvane::AnyText, 0, " "},
      {7, 64, 10, morvane::Numeric, 0, " "},
      {9, 45, 6, morvane::AnyText, 1, " "},
      {11, 30, 40, morvane::AnyText, 0, "Pre-filled text: change it or keep."},
      {13, 25, 1, morvane::AnyText, 0, " "},
      {15, 24, 55, morvane::AnyText, 0, " "},
      {17, 5, 20, morvane::AnyText, 0, " "},
  };
  morvane::FieldTable t;
  t.count = 8;
  t.row.assign(9, 0);
  t.col.assign(9, 0);
  t.length.assign(9, 0);
  t.inputClass.assign(9, 0);
  t.escLocked.assign(9, 0);
  t.item.assign(9, "");
  for (std::size_t n = 1; n <= 8; ++n) {
    const Field& f = kFields[n - 1];
    t.row[n] = f.row;
    t.col[n] = f.col;
    t.length[n] = f.length;
    t.inputClass[n] = f.inputClass;
    t.escLocked[n] = f.escLocked;
    t.item[n] = f.start;
  }
  return t;
}

// The same eight fields with every kind and hook in use: a digits
// template, capitals, a class of the host's own, a hidden field, a date
// template, a read-only field, and a leave check and an enter hook that
// let everything pass.
morvane::FieldTable KindsTable() {
  morvane::FieldTable t = DemoTable();
  t.options.resize(9);
  t.options[1].pattern = "99 99";
  t.options[2].upperCase = true;
  t.inputClass[3] = morvane::FirstHostClass;
  t.options[4].hidden = true;
  t.options[5].pattern = "XXXXXXXXXXXXXXXXXXXX99/99/9999";
  t.options[6].readOnly = true;
  t.options[8].accepts = [](char32_t c) { return c != U'#'; };
  return t;
}

void SetKindsHooks(bool on) {
  morvane::editorSettings = morvane::EditorSettings{};
  if (!on) return;
  morvane::editorSettings.inputClasses[morvane::FirstHostClass] = [](char32_t c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ';
  };
  morvane::editorSettings.leaveCheck = [](int, std::string_view text) { return text.size() < 100; };
  morvane::editorSettings.enterHook = [](int field) { benchmark::DoNotOptimize(field); };
}

// One key both as the PC key string and as the bytes xterm sends for it.
struct Key {
  std::string pc;
  std::string xterm;
};

Key Typed(char c) { return {std::string(1, c), std::string(1, c)}; }

const Key kRight{ExtendedKey(77), "\x1b[C"};
const Key kLeft{ExtendedKey(75), "\x1b[D"};
const Key kUp{ExtendedKey(72), "\x1b[A"};
const Key kDown{ExtendedKey(80), "\x1b[B"};
const Key kHome{ExtendedKey(71), "\x1b[H"};
const Key kEnd{ExtendedKey(79), "\x1b[F"};
const Key kCtrlHome{ExtendedKey(119), "\x1b[1;5H"};
const Key kCtrlEnd{ExtendedKey(117), "\x1b[1;5F"};
const Key kPgUp{ExtendedKey(73), "\x1b[5~"};
const Key kPgDn{ExtendedKey(81), "\x1b[6~"};
const Key kIns{ExtendedKey(82), "\x1b[2~"};
const Key kDel{ExtendedKey(83), "\x1b[3~"};
const Key kBackspace{"\b", "\x7f"};
const Key kEnter{"\r", "\r"};
const Key kCtrlF3{ExtendedKey(96), "\x1b[1;5R"};
const Key kCtrlF4{ExtendedKey(97), "\x1b[1;5S"};
const Key kCtrlF5{ExtendedKey(98), "\x1b[15;5~"};
const Key kCtrlF10{ExtendedKey(103), "\x1b[21;5~"};

void Type(std::vector<Key>& keys, std::string_view text) {
  for (char c : text) keys.push_back(Typed(c));
}

// One round through the fields: typing in both modes, movement inside and
// between fields, Del and Backspace, clearing, copy and paste, and a few
// refused characters. It starts with PgUp, so every round starts alike.
std::vector<Key> Round() {
  std::vector<Key> k;
  k.push_back(kPgUp);  // field 1, digits and space
  Type(k, "1234");
  k.insert(k.end(), {kLeft, kLeft});
  Type(k, "9a");  // the letter is refused
  k.insert(k.end(), {kHome, kEnd, kCtrlEnd});
  Type(k, "7");
  k.insert(k.end(), {kBackspace, kDel, kEnter});  // Enter: on to field 2
  Type(k, "Hello, world");
  k.insert(k.end(), {kLeft, kLeft, kLeft, kIns});
  Type(k, "abc");
  k.insert(k.end(), {kDel, kBackspace, kIns, kCtrlF4, kCtrlHome, kRight, kRight, kRight});
  Type(k, "xyz");
  k.push_back(kDown);  // field 3, numbers
  Type(k, "-1.5e");   // e is refused
  k.push_back(kIns);
  Type(k, "0");
  k.insert(k.end(), {kIns, kHome, kDown, kDown});  // field 5, pre-filled
  k.push_back(kEnd);
  Type(k, " more");
  k.insert(k.end(), {kCtrlF3, kCtrlF5, kBackspace, kBackspace, kPgDn});  // field 8
  Type(k, "anywhere");
  k.insert(k.end(), {kUp, kIns});  // field 7, 55 cells
  Type(k, "a long line of text");
  k.insert(k.end(), {kIns, kUp});  // field 6, one cell
  Type(k, "ZQ");
  k.insert(k.end(), {kUp, kUp, kCtrlF5});  // field 2's copied text into field 4's six cells
  return k;
}

// A long stream of rounds, then Ctrl-F10 to finish.
std::vector<Key> MixedStream(int rounds) {
  std::vector<Key> stream;
  std::vector<Key> round = Round();
  for (int i = 0; i < rounds; ++i) stream.insert(stream.end(), round.begin(), round.end());
  stream.push_back(kCtrlF10);
  return stream;
}

constexpr int kRounds = 100;

// A stream that ends editing early (or never) would measure the wrong
// thing: check once that it finishes on its last key.
bool FinishesOnLastKey(const std::vector<Key>& stream, bool asTerminalBytes,
                       const morvane::FieldTable& start = DemoTable()) {
  morvane::FieldTable table = start;
  morvane::OpenHeadlessConsole();
  for (const Key& key : stream) {
    if (asTerminalBytes) {
      morvane::FeedKeyBytes(key.xterm);
    } else {
      morvane::FeedKey(key.pc);
    }
  }
  bool finished = morvane::EditFields(table) == morvane::EditResult::Finished;
  return finished && morvane::PollKey().empty();
}

// The editor alone over `start`: keys are queued as PC key strings outside
// the timing.
void RunMixedKeyStream(benchmark::State& state, const morvane::FieldTable& start) {
  const std::vector<Key> stream = MixedStream(kRounds);
  if (!FinishesOnLastKey(stream, false, start)) state.SkipWithError("the key stream ends editing early");
  for (auto _ : state) {
    state.PauseTiming();
    morvane::FieldTable table = start;
    morvane::OpenHeadlessConsole();
    for (const Key& key : stream) morvane::FeedKey(key.pc);
    state.ResumeTiming();
    if (morvane::EditFields(table) != morvane::EditResult::Finished) {
      state.SkipWithError("the key stream did not finish editing");
      break;
    }
    benchmark::DoNotOptimize(table.item.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_MixedKeyStream(benchmark::State& state) { RunMixedKeyStream(state, DemoTable()); }
BENCHMARK(BM_MixedKeyStream);

// The same stream over the table with every kind and hook.
void BM_MixedKeyStreamAllKinds(benchmark::State& state) {
  SetKindsHooks(true);
  RunMixedKeyStream(state, KindsTable());
  SetKindsHooks(false);
}
BENCHMARK(BM_MixedKeyStreamAllKinds);

// The same stream as terminal bytes, decoded as they are queued: the
// decoder's cost is inside the timing.
void BM_MixedKeyStreamWithDecoding(benchmark::State& state) {
  const std::vector<Key> stream = MixedStream(kRounds);
  std::string bytes;
  for (const Key& key : stream) bytes += key.xterm;
  const morvane::FieldTable start = DemoTable();
  if (!FinishesOnLastKey(stream, true)) state.SkipWithError("the key stream ends editing early");
  for (auto _ : state) {
    state.PauseTiming();
    morvane::FieldTable table = start;
    morvane::OpenHeadlessConsole();
    state.ResumeTiming();
    morvane::FeedKeyBytes(bytes);
    if (morvane::EditFields(table) != morvane::EditResult::Finished) {
      state.SkipWithError("the key stream did not finish editing");
      break;
    }
    benchmark::DoNotOptimize(table.item.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_MixedKeyStreamWithDecoding);

// Entry alone: padding every text, drawing every field, one pass of the
// loop for the single Ctrl-F10 that finishes at once.
void BM_EntryAndFinish(benchmark::State& state) {
  const morvane::FieldTable start = DemoTable();
  morvane::OpenHeadlessConsole();
  // Finishing trims the texts and the next entry pads them again, so the
  // same table serves every iteration.
  morvane::FieldTable table = start;
  for (auto _ : state) {
    morvane::FeedKey(kCtrlF10.pc);
    if (morvane::EditFields(table) != morvane::EditResult::Finished) {
      state.SkipWithError("Ctrl-F10 did not finish editing");
      break;
    }
    benchmark::DoNotOptimize(table.item.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntryAndFinish);

}  // namespace

BENCHMARK_MAIN();
