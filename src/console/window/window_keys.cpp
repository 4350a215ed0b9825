#include "console/window/window_keys.h"

#include <array>
#include <utility>

#include "console/cp437.h"

namespace lexomar {

namespace {
// The scan codes of a PC keyboard for the keys that reach the poll as code 0 and a scan code.
constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 22> kSpecialKeys{{
    {SDLK_F1, 59},     {SDLK_F2, 60},     {SDLK_F3, 61},   {SDLK_F4, 62},   {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},     {SDLK_F8, 66},   {SDLK_F9, 67},   {SDLK_F10, 68},
    {SDLK_F11, 133},   {SDLK_F12, 134},   {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},
    {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},  {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
}};
}  // namespace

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
  for (const auto& [keycode, scan] : kSpecialKeys) {
    if (keycode == keysym.sym) return Key::Special(scan);
  }
  return std::nullopt;
}

std::vector<Key> KeysFromText(std::string_view utf8) {
  std::vector<Key> result;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t before = position;
    const auto code = NextCp437(utf8, position);
    if (position == before) break;
    // A tab comes as a key press; text input only ever brings printable characters.
    if (code && IsPrintableCp437(*code)) result.push_back(Key::Character(*code));
  }
  return result;
}

bool IsFullScreenToggle(const SDL_Keysym& keysym) {
  return (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER) && (keysym.mod & KMOD_ALT) != 0;
}

}  // namespace lexomar
