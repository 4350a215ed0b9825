// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/choice_routines.h"

#include <cstdint>
#include <optional>

namespace lexomar {

namespace {
constexpr int kMarkerRow = 19;
constexpr std::string_view kMarker = "XXXXX";
constexpr std::string_view kMarkerEraser = "     ";
constexpr int kPlaceWidthColumns = 10;
constexpr int kLastOffset = 39;  // past it the marker wraps to the first place

constexpr int kLabelFirstRow = 18;
constexpr int kLabelLastRow = 13;
// The band of offsets toward which a rising label drifts.
constexpr int kDriftRightOf = 18;
constexpr int kDriftLeftOf = 12;
}  // namespace

CategoryChoice ChooseCategory(Console& console, int speedCount) {
  // The place the marker left last: the screens that showed it there, and when it left.
  struct LeftPlace {
    CategoryChoice place;
    std::uint64_t firstScreen = 0;
    std::uint64_t screenAfter = 0;
    Counts leftAt = 0;
  };
  std::optional<LeftPlace> left;
  CategoryChoice place;
  for (;;) {
    console.locate(kMarkerRow, place.columnOffset + 1);
    console.print(kMarker);
    const std::uint64_t shownFrom = console.screen().version();
    // One wait with a deadline: the marker moves on time while the process sleeps.
    if (const auto stroke = console.waitKeyStrokeFor(speedCount)) {
      // A student whose screen comes late (a page over a slow network) pressed while it showed
      // the marker on the place before: that place is the choice, if the key came within one
      // rest after the marker left it. The marker goes back to it.
      if (left && stroke->seenScreen >= left->firstScreen &&
          stroke->seenScreen < left->screenAfter && stroke->cameAt - left->leftAt <= speedCount) {
        console.locate(kMarkerRow, place.columnOffset + 1);
        console.print(kMarkerEraser);
        console.locate(kMarkerRow, left->place.columnOffset + 1);
        console.print(kMarker);
        return left->place;
      }
      return place;
    }
    console.locate(kMarkerRow, place.columnOffset + 1);
    console.print(kMarkerEraser);
    left = LeftPlace{place, shownFrom, console.screen().version(), console.now()};
    ++place.code;
    place.columnOffset += kPlaceWidthColumns;
    if (place.columnOffset > kLastOffset) place = CategoryChoice{};
  }
}

void RaiseLabel(Console& console, const ProgramState& state, CodeSet set, int code,
                int columnOffset) {
  const std::string_view label = CategoryLabel(set, code);
  int column = columnOffset;
  for (int row = kLabelFirstRow; row >= kLabelLastRow; --row) {
    console.locate(row, column + 2);
    console.print(label);
    Pause(console, state.speedCount);
    console.locate(row, column + 2);
    console.print(state.fixedTexts.labelEraser);
    if (column > kDriftRightOf) --column;
    if (column < kDriftLeftOf) ++column;
  }
}

void DrainKeyboard(Console& console) {
  while (console.poll()) {
  }
}

void Pause(Console& console, int counts) {
  console.pause(counts);
}

}  // namespace lexomar
