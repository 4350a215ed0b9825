// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard poll's keys from SDL's events: printable characters come from text input, so
// that the keyboard's layout, shift and caps lock decide them; the editing keys and the special
// keys come from the key presses.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"

struct SDL_Keysym;

namespace lexomar {

// The key a press gives when it types no text: Enter, Esc, Backspace, Tab, or code 0 with the
// PC scan code of a function, arrow or editing key. Nothing for keys that type text (they come
// as text input) and for keys the poll does not know.
std::optional<Key> KeyFromPress(const SDL_Keysym& keysym);

// The keys of a piece of typed text: one code page 437 byte for each character the code page
// holds; other characters are dropped.
std::vector<Key> KeysFromText(std::string_view utf8);

// Alt+Enter, which switches full screen on and off instead of reaching the program.
bool IsFullScreenToggle(const SDL_Keysym& keysym);

}  // namespace lexomar
