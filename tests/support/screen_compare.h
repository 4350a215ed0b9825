// SPDX-License-Identifier: GPL-3.0-or-later
// Expected screens kept beside the tests in tests/screens/: the text of a screen as `show` writes
// it (25 rows of 40 characters) and, where pixels matter, the screen as a PNG. A mismatch prints
// the screen that was seen next to the one that was expected. With LEXOMAR_UPDATE_SCREENS=1 in
// the environment the expected file is written from what was seen instead (then read it through
// by hand before keeping it: the file is the expectation, not a record of the program).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_store.h"

namespace lexomar::test {

// The folder tests/screens/ of the source tree.
std::filesystem::path ExpectedScreensFolder();
bool UpdatingExpectedScreens();

// The rows of tests/screens/<name>.txt, or nothing if it cannot be read.
std::optional<std::vector<std::string>> ReadExpectedScreen(const std::string& name);

// `seen` (the 25 rows of a `show`) against tests/screens/<name>.txt, row for row.
::testing::AssertionResult ScreenMatches(const std::vector<std::string>& seen,
                                         const std::string& name);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top left

  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes a PNG into plain RGB pixels (palette, grey and alpha forms are expanded).
std::optional<Picture> ReadPng(const std::filesystem::path& path);

// The PNG at `seen` against tests/screens/<name>.png, pixel for pixel (not byte for byte: two
// encoders may compress the same picture differently).
::testing::AssertionResult PngMatches(const std::filesystem::path& seen, const std::string& name);

}  // namespace lexomar::test
