// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server itself says of the window, where SDL runs on X11. Without a window manager
// SDL takes a full-screen request as done while the window keeps its size: the picture must fit
// the window as it really is, and full screen is only asked for where a window manager can
// give it.
#pragma once

#include <optional>
#include <utility>

struct SDL_Window;

namespace lexomar {

// The width and height of the window's drawable as the X server has them; nothing off X11.
std::optional<std::pair<int, int>> X11DrawableSize(SDL_Window* window);

// False where SDL runs on X11 and no window manager runs that can make a window full screen.
bool FullScreenCanBeGiven(SDL_Window* window);

}  // namespace lexomar
