// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/window_keys.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "console/cp437.h"

namespace lexomar {

namespace {
// The function, arrow and editing keys that reach the poll as code 0 and a scan code.
constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 22> kSpecialKeys{{
    {SDLK_F1, keys::kScanF1},         {SDLK_F2, keys::kScanF1 + 1},
    {SDLK_F3, keys::kScanF1 + 2},     {SDLK_F4, keys::kScanF1 + 3},
    {SDLK_F5, keys::kScanF1 + 4},     {SDLK_F6, keys::kScanF1 + 5},
    {SDLK_F7, keys::kScanF1 + 6},     {SDLK_F8, keys::kScanF1 + 7},
    {SDLK_F9, keys::kScanF1 + 8},     {SDLK_F10, keys::kScanF10},
    {SDLK_F11, keys::kScanF11},       {SDLK_F12, keys::kScanF12},
    {SDLK_HOME, keys::kScanHome},     {SDLK_UP, keys::kScanUp},
    {SDLK_PAGEUP, keys::kScanPageUp}, {SDLK_LEFT, keys::kScanLeft},
    {SDLK_RIGHT, keys::kScanRight},   {SDLK_END, keys::kScanEnd},
    {SDLK_DOWN, keys::kScanDown},     {SDLK_PAGEDOWN, keys::kScanPageDown},
    {SDLK_INSERT, keys::kScanInsert}, {SDLK_DELETE, keys::kScanDelete},
}};
}  // namespace

// handle() asks IsFullScreenToggle first, so Alt+Enter never gets this far from there. The
// modifiers and the repeat flag are not looked at here: Shift+F1 gives the same key as F1, and a
// key held down gives its key again with each repeat SDL sends.
std::optional<Key> KeyFromPress(const SDL_Keysym& keysym) {
  switch (keysym.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return keys::Enter;
    case SDLK_ESCAPE:
      return keys::Esc;
    case SDLK_BACKSPACE:
      return keys::Backspace;
    case SDLK_TAB:
      return keys::Tab;
    default:
      break;
  }
  // A plain search from the front, since each keycode stands in the table once. F5, for example,
  // matches the fifth pair and gives the special key with scan code kScanF1 + 4.
  for (const auto& [keycode, scan] : kSpecialKeys) {
    if (keycode == keysym.sym) return Key::Special(scan);
  }
  // Letters, digits and signs end here. handle() takes those from SDL_TEXTINPUT, so giving a key
  // for them here as well would enter each typed character twice.
  return std::nullopt;
}

// NextCp437 moves `position` on through the text, and the keys come out in the order typed. A
// character that gives no code, or a code that is not printable, adds nothing, so the result can
// be shorter than the text or empty; handle() then queues nothing.
std::vector<Key> KeysFromText(std::string_view utf8) {
  std::vector<Key> result;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t before = position;
    const auto code = NextCp437(utf8, position);
    // The loop ends only by moving forward: if the position stayed where it was, the same bytes
    // would be read for ever, so the rest of the text is given up and the keys found so far are
    // kept.
    if (position == before) break;
    // A tab comes as a key press; text input only ever brings printable characters.
    if (code && IsPrintableCp437(*code)) result.push_back(Key::Character(*code));
  }
  return result;
}

// handle() must ask this before KeyFromPress, which would turn the same press into a plain Enter.
// It also swallows the repeats of a held Alt+Enter, so that the window switches once for each
// press.
bool IsFullScreenToggle(const SDL_Keysym& keysym) {
  // KMOD_ALT holds the bits of both Alt keys, so either one is enough, and other modifiers held
  // with it, such as Shift, change nothing.
  return (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER) && (keysym.mod & KMOD_ALT) != 0;
}

}  // namespace lexomar
