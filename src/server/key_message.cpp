// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/key_message.h"

#include "console/key_names.h"
#include "console/whole_number.h"

namespace lexomar {

namespace {
// A frame number as the page writes it: decimal digits without a leading zero, from 1.
std::optional<std::uint64_t> FrameNumber(std::string_view text) {
  if (text.starts_with('0')) return std::nullopt;
  return ParseWholeNumber<std::uint64_t>(text);
}

std::optional<PageMessage> KeyMessage(std::string_view rest) {
  // The key's name holds no blank, except the blank itself: what follows the name's blank
  // (if any) is the frame number.
  const std::size_t nameEnd = rest.starts_with(' ') ? 1 : rest.find(' ');
  const auto key = KeyNamed(rest.substr(0, nameEnd));
  if (!key) return std::nullopt;
  PageMessage message{PageMessage::Type::kKey, *key, 0};
  if (nameEnd >= rest.size()) return message;
  const std::string_view after = rest.substr(nameEnd);
  if (!after.starts_with(' ')) return std::nullopt;
  const auto frame = FrameNumber(after.substr(1));
  if (!frame) return std::nullopt;
  message.frame = *frame;
  return message;
}
}  // namespace

std::optional<PageMessage> ParsePageMessage(std::string_view message) {
  constexpr std::string_view kKey = "key ";
  constexpr std::string_view kDrawn = "drawn ";
  if (message.size() > kLargestKeyMessageBytes) return std::nullopt;
  if (message.starts_with(kKey)) return KeyMessage(message.substr(kKey.size()));
  if (message.starts_with(kDrawn)) {
    const auto frame = FrameNumber(message.substr(kDrawn.size()));
    if (!frame) return std::nullopt;
    return PageMessage{PageMessage::Type::kDrawn, Key{}, *frame};
  }
  return std::nullopt;
}

std::optional<Key> ParseKeyMessage(std::string_view message) {
  const auto parsed = ParsePageMessage(message);
  if (!parsed || parsed->type != PageMessage::Type::kKey) return std::nullopt;
  return parsed->key;
}

}  // namespace lexomar
