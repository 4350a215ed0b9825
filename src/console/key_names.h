// SPDX-License-Identifier: GPL-3.0-or-later
// Keys by the names a key script and a browser page give them: a printable character as itself,
// or one of the names Enter, Esc, Backspace, Left, Space, Tab, F1 to F10.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace lexomar {

// The key that `name` stands for (UTF-8), or nothing if it names none.
std::optional<Key> KeyNamed(std::string_view name);

// The name of `key` as KeyNamed takes it; empty for a key that has no name there.
std::string NameOfKey(Key key);

}  // namespace lexomar
