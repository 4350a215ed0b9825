// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/key_message.h"

#include "console/key_names.h"

namespace lexomar {

std::optional<Key> ParseKeyMessage(std::string_view message) {
  constexpr std::string_view kPrefix = "key ";
  if (message.size() > kLargestKeyMessageBytes || !message.starts_with(kPrefix)) {
    return std::nullopt;
  }
  return KeyNamed(message.substr(kPrefix.size()));
}

}  // namespace lexomar
