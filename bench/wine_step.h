// SPDX-License-Identifier: MIT
// The Windows build of the demo under wine: its key to first byte on a
// pseudo-terminal, in turn with the POSIX demo over the same keys.
#pragma once

#include "scenario.h"

#include <string>

namespace morvane::bench {

struct WineFigures {
  std::string notMeasured;  // why there are no figures ("" when measured)
  int keys = 0;             // letters typed to each
  KeyFigures windows;       // morvane-demo.exe under wine
  KeyFigures posix;         // morvane-demo, in turn with it
};

// Runs `windowsDemo` under `wine` and `posixDemo` beside it through the
// overwrite step, `keys` letters each. The wine prefix is the one beside the
// Windows build (the windows preset's build-windows/wine) where there is
// one, else the environment's. One wine server serves the whole step, so
// that the program starts in a moment; a server this step started is ended
// with it. A missing program or wine gives the reason and no figures.
WineFigures MeasureUnderWine(const std::string& wine, const std::string& windowsDemo,
                             const std::string& posixDemo, int keys);

}  // namespace morvane::bench
