// SPDX-License-Identifier: GPL-3.0-or-later
// The screen as a picture: 320 x 200 pixels in the colours that the screen shows.
#pragma once

#include <string>

#include "console/screen_store.h"

namespace lexomar {

// Writes the screen to `path` as a PNG. Returns an empty text, or what failed.
std::string WriteScreenPng(const ScreenStore& store, const std::string& path);

}  // namespace lexomar
