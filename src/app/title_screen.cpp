// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opening_screens.h"
#include "state/credits.h"

namespace lexomar {

void ShowTitleScreen(Console& console) {
  console.setColours(0, 3);
  console.clear();
  console.locate(1, 1);
  console.printLine(kVersionLine);
  console.printLine(kNoticeLine);
  console.setColours(0, 1);
  console.locate(5, 11);
  console.printLine("LEXOMAR");
  console.locate(7, 11);
  console.printLine(kTitleCreditLine);
  // From the centre, up and left to (60, 60) without drawing, then the frame around rows 5 to 7.
  console.draw("C1");
  console.draw("BU40 BL100 U40 R200 D40 L200");
  console.locate(21, 2);
  console.printLine("PRESS S TO START THE LESSON");
  while (console.waitKey().text() != "S") {
  }
}

}  // namespace lexomar
