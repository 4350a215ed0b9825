// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/terminal_colours.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace lexomar {

namespace {
// The sixteen colours of a terminal in its own numbering (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones), at their usual shades.
constexpr std::array<Rgb, 16> kAnsiColours{{{0x00, 0x00, 0x00},
                                            {0xAA, 0x00, 0x00},
                                            {0x00, 0xAA, 0x00},
                                            {0xAA, 0x55, 0x00},
                                            {0x00, 0x00, 0xAA},
                                            {0xAA, 0x00, 0xAA},
                                            {0x00, 0xAA, 0xAA},
                                            {0xAA, 0xAA, 0xAA},
                                            {0x55, 0x55, 0x55},
                                            {0xFF, 0x55, 0x55},
                                            {0x55, 0xFF, 0x55},
                                            {0xFF, 0xFF, 0x55},
                                            {0x55, 0x55, 0xFF},
                                            {0xFF, 0x55, 0xFF},
                                            {0x55, 0xFF, 0xFF},
                                            {0xFF, 0xFF, 0xFF}}};
// The levels of the 6 x 6 x 6 colour cube of a 256-colour terminal (numbers 16 to 231).
constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// The squared distance ranks colours just as the true one would, so no root is taken. Its largest
// value, 3 * 255 * 255 = 195075, fits an int.
int DistanceSquared(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

// Gives the index of the level, not the level itself. The strict comparison keeps the lower index
// on a tie: 115 lies 20 from both 0x5F (95) and 0x87 (135) and stays at index 1.
int NearestCubeLevel(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

// The squared distance is a sum over the channels, so rounding each channel on its own already
// finds the nearest cube colour. The greys then compete with that one. Numbers 0 to 15 are never
// given.
short NearestOf256(Rgb colour) {
  const int r = NearestCubeLevel(colour.red);
  const int g = NearestCubeLevel(colour.green);
  const int b = NearestCubeLevel(colour.blue);
  // Red counts in steps of 36, green in 6, blue in 1. For the grey 0xAA (170) each channel rounds
  // to 175, index 3, which gives 16 + 108 + 18 + 3 = 145 at distance 75. Grey step 16 (level 168)
  // has distance 12 and wins as number 248.
  int bestNumber = 16 + 36 * r + 6 * g + b;
  int bestDistance = DistanceSquared(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  // The grey ramp, numbers 232 to 255: 8, 18, ..., 238.
  for (int step = 0; step < 24; ++step) {
    const int level = 8 + 10 * step;
    const int distance = DistanceSquared(colour, level, level, level);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestNumber = 232 + step;
    }
  }
  return static_cast<short>(bestNumber);
}

// `count` must not exceed the 16 entries of the table. Equal distances keep the lower number.
short NearestOfAnsi(Rgb colour, int count) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < count; ++i) {
    const Rgb& ansi = kAnsiColours[static_cast<std::size_t>(i)];
    const int distance = DistanceSquared(colour, ansi.red, ansi.green, ansi.blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<short>(best);
}
}  // namespace

TerminalColour NearestTerminalColour(Rgb colour, int terminalColours) {
  if (terminalColours >= 256) return TerminalColour{NearestOf256(colour), false};
  if (terminalColours >= 16) return TerminalColour{NearestOfAnsi(colour, 16), false};
  // All sixteen shades are compared even though only eight numbers exist; the upper half folds
  // onto the lower with `bright` set. {0xFF, 0x55, 0x55} matches entry 9 and becomes number 1,
  // bright.
  if (terminalColours >= 8) {
    const short number = NearestOfAnsi(colour, 16);
    return TerminalColour{static_cast<short>(number % 8), number >= 8};
  }
  // With fewer than 8 colours nothing is matched: every colour gives number 0, not bright.
  return TerminalColour{};
}

}  // namespace lexomar
