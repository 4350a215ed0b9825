// SPDX-License-Identifier: GPL-3.0-or-later
// Reached only from a target that must not see the platform: the program and the console core
// talk to the front-ends through the console interface, never to SDL2 or curses themselves.
#error "a platform library header in code above the front-ends: include console/console.h"
