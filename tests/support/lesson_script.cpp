// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/lesson_script.h"

#include <cstdio>
#include <sstream>

#include "app/start_program.h"
#include "support/screen_compare.h"
#include "support/script_run.h"

namespace lexomar::test {

namespace {
// Builds what a lesson test needs: the script that plays the questions, the state of a signed-in
// student, and the expected screens with their comparison. A NounPlan lists the tries at each step
// of a question; LessonScript strings the plans together through QuestionScript, which ends each
// question with SentenceScript. For pictures, text and drawings become a PixelGrid in
// ExpectedPixels, and PixelsMatch sets it against the pixels of a ScreenStore, a PNG or a frame.
constexpr int kRows = kTextRows;
constexpr int kColumns = kTextColumns;

// After a wrong spelling choice "WRONG" first shows at T; the flashes end at T + 3000 and the
// pause after them at T + 4000, when the screen is cleared and rebuilt behind a pause of 1000.
// Waiting to T + 4001 lands in that pause, where the marker of the wrong try is gone, so that an
// await for the next place cannot be met by the old marker.
constexpr const char* kAfterWrongSpelling = "await @15,10 WRONG\nwait 4001\n";

// After a wrong pronunciation choice the screen is rebuilt at T + 3000 with no pause, and the
// marker starts on place 1 at once. An await checked at T + 3000 still sees the old screen: for
// place 1 that does no harm (a key typed then waits in the buffer and is taken on place 1), for
// another place the old marker could stand there, so the await starts one count later.
std::string AfterWrongPronunciation(int nextPlace) {
  return nextPlace == 1 ? "await @15,10 WRONG\nwait 3000\n" : "await @15,10 WRONG\nwait 3001\n";
}
}  // namespace

// Places count from 1 and lie ten columns apart: place 1 gives column 2, place 2 gives 12, place 3
// gives 22.
int MarkerColumn(int place) {
  return 10 * (place - 1) + 2;
}

// Space is typed only once the marker is seen at its place; for place 2 that is XXXXX at row 19,
// column 12.
std::string StopMarkerAt(int place) {
  return "await @19," + std::to_string(MarkerColumn(place)) + " XXXXX\nkey Space\n";
}

// One entry in each list means no wrong tries, so QuestionScript adds none of its waits for them.
NounPlan RightAtFirstTry(const NounRecord& noun) {
  NounPlan plan;
  plan.spellingPlaces = {static_cast<int>(noun.spelling)};
  plan.pronunciationPlaces = {static_cast<int>(noun.pronunciation)};
  plan.sentenceLines = {noun.blankWord};
  return plan;
}

// In each list of the plan the last entry ends its step, and every entry before it is followed by
// the wait for a wrong try.
std::string QuestionScript(const NounPlan& plan, bool showScoreList) {
  std::string script;
  for (std::size_t i = 0; i < plan.spellingPlaces.size(); ++i) {
    script += StopMarkerAt(plan.spellingPlaces[i]);
    if (i + 1 < plan.spellingPlaces.size()) script += kAfterWrongSpelling;
  }
  for (std::size_t i = 0; i < plan.pronunciationPlaces.size(); ++i) {
    const int place = plan.pronunciationPlaces[i];
    // This value is a sign and not a place, so the key is timed by a wait and no marker is
    // awaited.
    if (place == kKeyDuringRisingLabel) {
      // The spelling label has begun to rise: it climbs for six times the speed count.
      script += "wait 1000\nkey Space\n";
    } else {
      // Until the pronunciation screen stands, the spelling marker is still on row 19.
      if (i == 0) script += "await @6,9 PRONUNCIATION\n";
      script += StopMarkerAt(place);
    }
    if (i + 1 < plan.pronunciationPlaces.size()) {
      script += AfterWrongPronunciation(plan.pronunciationPlaces[i + 1]);
    }
  }
  return script + SentenceScript(plan.sentenceLines, plan.hintLine, showScoreList);
}

// Every line but the last is followed by the hint, answered with `hintLine`; the last leads on to
// the end of the question. An empty line or hint is given as Enter alone.
std::string SentenceScript(const std::vector<std::string>& lines, const std::string& hintLine,
                           bool showScoreList) {
  std::string script;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    script += "await @21,1   AND COMPLETE\n";
    if (!lines[i].empty()) script += "type " + lines[i] + "\n";
    script += "key Enter\n";
    if (i + 1 < lines.size()) {
      script += "await THESE LETTERS\n";
      if (!hintLine.empty()) script += "type " + hintLine + "\n";
      script += "key Enter\n";
    } else {
      script += "await PRESS <ENTER>\nkey Enter\nawait PRESS ANY KEY TO CONTINUE\n";
      // Has to come before the Space below, which leaves the screen to be shown.
      if (showScoreList) script += "show\n";
      script += "key Space\n";
    }
  }
  return script;
}

std::string LessonScript(const std::vector<NounPlan>& plans, bool showScoreList) {
  std::string script;
  for (const NounPlan& plan : plans) script += QuestionScript(plan, showScoreList);
  return script;
}

// Fills the texts and the noun table as well as the roster, so that a test can begin after the
// sign-in. Students count from 1, and the only one is also the current one.
ProgramState SignedInState(const std::string& loginName, int speedCount) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  LoadNounTable(state.nounTable);
  state.roster.studentCount = 1;
  state.roster.students[1].loginName = loginName;
  state.roster.students[1].classSection = "OPB";
  state.roster.currentStudent = 1;
  state.speedCount = speedCount;
  return state;
}

// Slots count from 1, which leaves 0 free to mean that the noun is not in the table.
int NounNumberOf(const ProgramState& state, const std::string& singular) {
  for (int number = 1; number <= kNounSlots; ++number) {
    if (state.nounTable[number].singular == singular) return number;
  }
  return 0;
}

// The sign has a place of its own, blank for zero and above, and a blank follows the digits: 5
// gives " 5 " and -5 gives "-5 ".
std::string Printed(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// Starts from a blank screen and writes the placements in order, so a later one covers an earlier
// one.
std::vector<std::string> ScreenOf(const std::vector<Placement>& placements) {
  std::vector<std::string> rows(kRows, std::string(kColumns, ' '));
  for (const Placement& placement : placements) {
    int row = placement.row;
    int column = placement.column;
    for (char c : placement.text) {
      // Text runs on into the next row: two characters placed at row 3, column 40 land at (3, 40)
      // and (4, 1). Running past the last row makes `at` throw.
      if (column > kColumns) ++row, column = 1;
      rows.at(row - 1).at(column - 1) = c;
      ++column;
    }
  }
  return rows;
}

::testing::AssertionResult RowsAre(const std::vector<std::string>& seen,
                                   const std::vector<std::string>& expected) {
  if (seen == expected) return ::testing::AssertionSuccess();
  std::ostringstream differences;
  // The longer list sets the count, so a missing or surplus row is reported too.
  const std::size_t rows = std::max(seen.size(), expected.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string left = i < seen.size() ? seen[i] : "(no row)";
    const std::string right = i < expected.size() ? expected[i] : "(no row)";
    if (left == right) continue;
    differences << "row " << i + 1 << ":\n    seen     |" << left << "|\n    expected |" << right
                << "|\n";
  }
  return ::testing::AssertionFailure() << "the screens differ:\n" << differences.str();
}

// Only `out` is filled in, which lets ScriptRun take apart output that was not gained from a run
// of its own.
std::vector<std::vector<std::string>> ShownScreens(const std::string& out) {
  ScriptRun run;
  run.out = out;
  return run.screens();
}

std::vector<std::string> ShownCounts(const std::string& out) {
  ScriptRun run;
  run.out = out;
  return run.countsLines();
}

// "-- counts 4001 bells 2" gives 4001 here and 2 in BellsOf. A line of another form leaves the -1,
// which differs from a true count of 0.
long long CountsOf(const std::string& countsLine) {
  long long counts = -1;
  int bells = -1;
  std::sscanf(countsLine.c_str(), "-- counts %lld bells %d", &counts, &bells);
  return counts;
}

int BellsOf(const std::string& countsLine) {
  long long counts = -1;
  int bells = -1;
  std::sscanf(countsLine.c_str(), "-- counts %lld bells %d", &counts, &bells);
  return bells;
}

// Both ends belong to the outline. The corners are entered twice, in the same colour, which
// changes nothing when they are painted.
Drawing Outline(int left, int top, int right, int bottom, std::uint8_t colour) {
  Drawing drawing;
  for (int x = left; x <= right; ++x) {
    drawing.push_back({x, top, colour});
    drawing.push_back({x, bottom, colour});
  }
  for (int y = top; y <= bottom; ++y) {
    drawing.push_back({left, y, colour});
    drawing.push_back({right, y, colour});
  }
  return drawing;
}

Drawing PixelRow(int y, int x0, int x1, std::uint8_t colour) {
  Drawing drawing;
  for (int x = x0; x <= x1; ++x) drawing.push_back({x, y, colour});
  return drawing;
}

// The order matters where the two overlap: ExpectedPixels paints in turn, so the colour of
// `second` stays.
Drawing Joined(Drawing first, const Drawing& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Compares places only, whatever the colour, and removes every entry at such a place.
Drawing Without(Drawing drawing, const std::vector<std::pair<int, int>>& places) {
  std::erase_if(drawing, [&](const ColouredPixel& pixel) {
    for (const auto& [x, y] : places) {
      if (pixel.x == x && pixel.y == y) return true;
    }
    return false;
  });
  return drawing;
}

// Draws the text with the program's own ScreenStore, then lays the drawing over it. Short or
// missing rows stay blank, and a drawn pixel outside the screen makes `at` throw.
PixelGrid ExpectedPixels(const std::vector<std::string>& rows, const Drawing& drawing) {
  ScreenStore glyphs;
  for (int row = 1; row <= kRows && row <= static_cast<int>(rows.size()); ++row) {
    const std::string& text = rows[row - 1];
    for (int column = 1; column <= kColumns && column <= static_cast<int>(text.size()); ++column) {
      const auto code = static_cast<std::uint8_t>(text[column - 1]);
      if (code != ' ') glyphs.putCharacter(row, column, code);
    }
  }
  PixelGrid pixels = PixelsOf(glyphs);
  for (const ColouredPixel& pixel : drawing) pixels.at(pixel.y).at(pixel.x) = pixel.colour;
  return pixels;
}

PixelGrid PixelsOf(const ScreenStore& store) {
  PixelGrid pixels(kScreenHeightPixels, std::vector<std::uint8_t>(kScreenWidthPixels, 0));
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) pixels[y][x] = store.pixel(x, y);
  }
  return pixels;
}

std::optional<PixelGrid> PixelsOfPng(const std::filesystem::path& path,
                                     const ScreenStore& colours) {
  const auto picture = ReadPng(path);
  if (!picture || picture->width != kScreenWidthPixels || picture->height != kScreenHeightPixels) {
    return std::nullopt;
  }
  // 255 is no colour index: a pixel that matches none of the four colours keeps it, and
  // PixelsMatch then reports it.
  PixelGrid pixels(kScreenHeightPixels, std::vector<std::uint8_t>(kScreenWidthPixels, 255));
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      // If two indices have the same colour, the lower one is taken.
      for (std::uint8_t index = 0; index < 4; ++index) {
        if (picture->at(x, y) == colours.colourOf(index)) {
          pixels[y][x] = index;
          break;
        }
      }
    }
  }
  return pixels;
}

::testing::AssertionResult PixelsMatch(const PixelGrid& seen, const PixelGrid& expected) {
  std::ostringstream differences;
  int count = 0;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      if (seen.at(y).at(x) == expected.at(y).at(x)) continue;
      // All differences are counted, but only the first twelve are written out, which keeps the
      // message readable when a whole screen is wrong.
      if (++count <= 12) {
        differences << "  (" << x << ", " << y << "): seen " << int{seen[y][x]} << ", expected "
                    << int{expected[y][x]} << "\n";
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ" << (count > 12 ? ", the first twelve:\n" : ":\n")
         << differences.str();
}

}  // namespace lexomar::test
