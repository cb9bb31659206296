// SPDX-License-Identifier: MIT
// The renderer on its own: what bringing the terminal up to date costs after
// one typed character, looking at the touched cells only (as the console
// does) and, for comparison, comparing the whole page; and an update in
// which the window a 40x12 terminal shows of the page moves a column.
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "console/screen/window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace morvane;

// A page like the demonstration's: text on light grey, eight blue fields.
ScreenModel FormPage() {
  ScreenModel m;
  detail::ModelSetColor(m, 0, 7);
  detail::ModelClear(m);
  for (int row = 3; row <= 17; row += 2) {
    detail::ModelLocate(m, row, 5, std::nullopt, std::nullopt, std::nullopt);
    detail::ModelWrite(m, "This field accepts all alphanumeric entries");
    detail::ModelSetColor(m, 7, 1);
    detail::ModelLocate(m, row, 50, std::nullopt, std::nullopt, std::nullopt);
    detail::ModelWrite(m, std::string(25, ' '));
    detail::ModelSetColor(m, 0, 7);
  }
  detail::ModelSetColor(m, 7, 1);
  detail::ModelLocate(m, 5, 60, 1, kShapeThinTop, kShapeBottom);
  return m;
}

// Overwrite in field 2: the cell under the cursor changes and the cursor
// stays, as when each letter is followed by Left.
template <bool kTouchedOnly>
void UpdateAfterTypedCharacter(benchmark::State& state) {
  ScreenModel m = FormPage();
  detail::ShownState shown;
  detail::TerminalCaps caps;
  std::string out;
  detail::RenderChanges(m, shown, caps, out);
  char letter = 'a';
  for (auto _ : state) {
    detail::ModelWrite(m, std::string_view(&letter, 1));
    detail::ModelLocate(m, 5, 60, std::nullopt, std::nullopt, std::nullopt);
    letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
    out.clear();
    if constexpr (kTouchedOnly) {
      detail::RenderChanges(m, shown, caps, out);
    } else {
      detail::RenderDiff(m, shown, caps, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UpdateAfterTypedCharacter(benchmark::State& state) { UpdateAfterTypedCharacter<true>(state); }
BENCHMARK(BM_UpdateAfterTypedCharacter);

void BM_UpdateAfterTypedCharacterWholePage(benchmark::State& state) {
  UpdateAfterTypedCharacter<false>(state);
}
BENCHMARK(BM_UpdateAfterTypedCharacterWholePage);

// A 40x12 terminal: the cursor goes from column 61 to 21 and back, and each
// time the window moves one column to hold it, repainting what changed.
void BM_UpdateWhenTheWindowMoves(benchmark::State& state) {
  ScreenModel m = FormPage();
  detail::ShownState shown;
  shown.rows = 12;
  shown.cols = 40;
  detail::TerminalCaps caps;
  std::string out;
  detail::RenderWindow(m, shown, caps, out);
  bool right = false;
  for (auto _ : state) {
    right = !right;
    detail::ModelLocate(m, 5, right ? 61 : 21, std::nullopt, std::nullopt, std::nullopt);
    out.clear();
    detail::RenderWindow(m, shown, caps, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateWhenTheWindowMoves);

}  // namespace
