// SPDX-License-Identifier: GPL-3.0-or-later
// The one message a student's page sends: `key NAME`, NAME as a key script names a key.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/key.h"

namespace lexomar {

// The longest message a page may send; a longer one closes its connection.
inline constexpr std::size_t kLargestKeyMessageBytes = 64;

// The key of a `key NAME` message, or nothing for any other message.
std::optional<Key> ParseKeyMessage(std::string_view message);

}  // namespace lexomar
