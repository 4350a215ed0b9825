// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/key_names.h"

#include <array>

#include "console/cp437.h"

namespace lexomar {

namespace {
struct NamedKey {
  std::string_view name;
  Key key;
};

// Both lookups scan this table, so each name and each key should stand in it once. The 16 must
// match the entries: a larger count would add entries with an empty name, which KeyNamed would
// match to an empty string.
constexpr std::array<NamedKey, 16> kNamedKeys{{
    {"Enter", keys::Enter},
    {"Esc", keys::Esc},
    {"Backspace", keys::Backspace},
    {"Left", keys::Left},
    {"Space", Key::Character(' ')},
    {"Tab", keys::Tab},
    {"F1", keys::FunctionKey(1)},
    {"F2", keys::FunctionKey(2)},
    {"F3", keys::FunctionKey(3)},
    {"F4", keys::FunctionKey(4)},
    {"F5", keys::FunctionKey(5)},
    {"F6", keys::FunctionKey(6)},
    {"F7", keys::FunctionKey(7)},
    {"F8", keys::FunctionKey(8)},
    {"F9", keys::FunctionKey(9)},
    {"F10", keys::FunctionKey(10)},
}};
}  // namespace

std::optional<Key> KeyNamed(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (name == named.name) return named.key;
  }
  // One printable character, and nothing after it.
  std::size_t position = 0;
  // Only names outside the table get here; F11 is refused because characters are left after its F.
  const auto code = NextCp437(name, position);
  if (!code || position != name.size() || !IsPrintableCp437(*code)) return std::nullopt;
  return Key::Character(*code);
}

std::string NameOfKey(Key key) {
  // The table is searched before the printable test, so a blank comes back as Space.
  for (const auto& named : kNamedKeys) {
    if (key == named.key) return std::string(named.name);
  }
  if (key.isSpecial() || !IsPrintableCp437(key.code)) return {};
  return Cp437ToUtf8(key.code);
}

}  // namespace lexomar
