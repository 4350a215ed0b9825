// SPDX-License-Identifier: GPL-3.0-or-later
// A key script played in a real browser's student page: keys as key events, awaits on the
// canvas's text, and at every png the canvas compared with a headless run's picture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/devtools_browser.h"
#include "support/frame_screen.h"

namespace lexomar::test {

// The canvas's pixels as colour indexes through the console's colours; 255 for a pixel of any
// other colour.
PixelGrid CanvasPixels(DevtoolsBrowser& browser);

// Runs a key script in the browser: keys as key events, awaits on the canvas's text, and at
// every png the canvas compared with the headless run's picture of that name in `pictures`.
::testing::AssertionResult RunInBrowser(DevtoolsBrowser& browser, const std::string& text,
                                        const std::filesystem::path& pictures);

}  // namespace lexomar::test
