// SPDX-License-Identifier: GPL-3.0-or-later
// The messages a student's page sends: `key NAME`, NAME as a key script names a key, or
// `key NAME N`, the same key pressed while the page showed frame N; and `drawn N`, the page has
// drawn frame N (the Nth binary message of its connection).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.h"

namespace lexomar {

// The longest message a page may send; a longer one closes its connection.
inline constexpr std::size_t kLargestKeyMessageBytes = 64;

struct PageMessage {
  enum class Type { kKey, kDrawn };
  Type type = Type::kKey;
  Key key{};                // a key message's key
  std::uint64_t frame = 0;  // the frame drawn, or shown when the key went down; 0: none named
  friend bool operator==(const PageMessage&, const PageMessage&) = default;
};

// The message, or nothing for any other text.
std::optional<PageMessage> ParsePageMessage(std::string_view message);

// The key of a `key NAME` or `key NAME N` message, or nothing for any other message.
std::optional<Key> ParseKeyMessage(std::string_view message);

}  // namespace lexomar
