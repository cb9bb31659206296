// SPDX-License-Identifier: MIT
// The program's one text mode (text_mode.h).
#include "console/text/text_mode.h"

namespace morvane::detail {

TextMode textMode = TextMode::PcCodePage;

}  // namespace morvane::detail
