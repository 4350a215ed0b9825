// SPDX-License-Identifier: GPL-3.0-or-later
// What the lesson tests share: key scripts written from a plan of what the student does at each
// noun, the state a signed-in run hands to the question loop, and the lesson's screens as rows
// and pixels built from the places where their texts and lines stand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_store.h"
#include "state/program_state.h"

namespace lexomar::test {

// A pronunciation try made by a key typed while the spelling step's label still rises: the key
// waits in the keyboard buffer and the pronunciation marker takes it on its first place.
inline constexpr int kKeyDuringRisingLabel = 0;

// What the student does at one noun. In each list every entry but the last is a wrong try and the
// last one is right; the script follows the screens that this leads to.
struct NounPlan {
  std::vector<int> spellingPlaces;       // marker places 1 to 4 where a key stops the marker
  std::vector<int> pronunciationPlaces;  // likewise; kKeyDuringRisingLabel as the first entry only
  std::vector<std::string> sentenceLines;  // the lines typed at the sentence, Enter after each
  std::string hintLine;                    // typed at every answer hint before its Enter
};

NounPlan RightAtFirstTry(const NounRecord& noun);

// The script of one question: from its first spelling screen to the key that ends its score list.
// With `showScoreList` a `show` stands where the score list waits for its key.
std::string QuestionScript(const NounPlan& plan, bool showScoreList = false);
std::string LessonScript(const std::vector<NounPlan>& plans, bool showScoreList = false);
// The sentence step's part of it: the typed lines, the last one right, and the closing screens.
std::string SentenceScript(const std::vector<std::string>& lines, const std::string& hintLine = {},
                           bool showScoreList = false);

// The script lines that stop the marker on `place` (1 to 4) once it stands there.
std::string StopMarkerAt(int place);
// The column where the marker on `place` starts: 2, 12, 22 or 32.
int MarkerColumn(int place);

// The state as the speed screen hands it to the question loop: the fixed texts, the built-in
// nouns, one student signed in, the speed count chosen.
ProgramState SignedInState(const std::string& loginName = "KOLPEN.0", int speedCount = 7000);
// The number of the built-in noun with this singular; 0 if there is none.
int NounNumberOf(const ProgramState& state, const std::string& singular);

// A number as the screen prints it: a blank or "-", the digits, one trailing blank.
std::string Printed(int value);

// A text standing at a row and column; a text that passes column 40 goes on at column 1 of the
// next row, as a long print does.
struct Placement {
  int row = 1;
  int column = 1;
  std::string text;
};

// 25 rows of 40 characters holding the placements, blanks elsewhere.
std::vector<std::string> ScreenOf(const std::vector<Placement>& placements);
// Row for row, with the differing rows listed when they differ.
::testing::AssertionResult RowsAre(const std::vector<std::string>& seen,
                                   const std::vector<std::string>& expected);

// What `show` and its counts lines wrote to a test console's output.
std::vector<std::vector<std::string>> ShownScreens(const std::string& out);
std::vector<std::string> ShownCounts(const std::string& out);
// The counts of a "-- counts N bells B" line, and its bells.
long long CountsOf(const std::string& countsLine);
int BellsOf(const std::string& countsLine);

// Pixels by colour index (0 to 3), 200 rows of 320.
using PixelGrid = std::vector<std::vector<std::uint8_t>>;

struct ColouredPixel {
  int x = 0;
  int y = 0;
  std::uint8_t colour = 0;
};
using Drawing = std::vector<ColouredPixel>;

// The outline of the rectangle with corners (left, top) and (right, bottom), corners included.
Drawing Outline(int left, int top, int right, int bottom, std::uint8_t colour);
// The pixels of pixel row y from x0 to x1, both included.
Drawing PixelRow(int y, int x0, int x1, std::uint8_t colour);
Drawing Joined(Drawing first, const Drawing& second);
// `drawing` with the pixels at these places taken out.
Drawing Without(Drawing drawing, const std::vector<std::pair<int, int>>& places);

// The text's glyphs as the screen store draws each character in its cell, `drawing` on top.
PixelGrid ExpectedPixels(const std::vector<std::string>& rows, const Drawing& drawing);
PixelGrid PixelsOf(const ScreenStore& store);
// A PNG of the screen read back into colour indexes through the store's colours.
std::optional<PixelGrid> PixelsOfPng(const std::filesystem::path& path, const ScreenStore& colours);
::testing::AssertionResult PixelsMatch(const PixelGrid& seen, const PixelGrid& expected);

}  // namespace lexomar::test
