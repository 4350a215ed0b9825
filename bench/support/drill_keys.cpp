// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drill_keys.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace lexomar::bench {

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event starts zeroed and the copy leaves its last byte alone, so the text stays terminated;
  // a longer text is cut off there.
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void PushEnter() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&event);
}

void PushStep(const SignInStep& step) {
  PushText(step.typed);
  if (step.enter) PushEnter();
}

bool Shows(const ScreenStore& store, const char* text) {
  // Rows count from 1, and text that runs over from one row to the next is not found.
  for (int row = 1; row <= kTextRows; ++row) {
    if (store.rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace lexomar::bench
