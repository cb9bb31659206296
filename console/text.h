// SPDX-License-Identifier: MIT
// The console's text layer as the rest of the library (the editor) uses
// it: the text mode in force, UTF-8 reading and writing, what a character
// takes on the screen, and code page 437. The editor includes this and the
// public headers, never the console's parts below.
#pragma once

#include "console/text/cp437.h"
#include "console/text/text_mode.h"
#include "console/text/unicode.h"
