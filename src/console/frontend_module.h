// SPDX-License-Identifier: GPL-3.0-or-later
// A real-time front-end (the window, the terminal) is a module of its own beside the program,
// loaded only when a run chooses it, so that a run in the browser or from a key script maps no
// window or terminal library. Each module gives one function under kOpenFrontendSymbol.
#pragma once

#include <string>

#include "console/frontend.h"
#include "console/screen_store.h"

namespace lexomar {

// Opens the module's front-end on `store`, or gives nullptr and sets `error` when it cannot (no
// display, no terminal). The caller owns what it gives.
using OpenFrontendFunction = Frontend* (*)(const ScreenStore& store, std::string& error);

inline constexpr char kOpenFrontendSymbol[] = "lexomar_open_frontend";

}  // namespace lexomar
