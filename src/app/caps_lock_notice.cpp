// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opening_screens.h"

namespace lexomar {

// Every text the drill compares is upper case, so the student works with caps lock on.
void ShowCapsLockNotice(Console& console) {
  console.clear();
  console.locate(10, 10);
  // Too long for columns 10 to 40: the print starts it at row 11, column 1.
  console.printLine("CAPS LOCK ON, THEN PRESS ANY KEY.");
  console.pause(500);
  console.waitKey();  // a key typed during the pause ends the wait at once
}

}  // namespace lexomar
