// SPDX-License-Identifier: GPL-3.0-or-later
// The messages a student's page sends, any bytes: the parser never reads past the message, takes
// nothing over the size limit and nothing that is not a `key NAME`, `key NAME N` or `drawn N`
// message, and every message it gives is written back, in the page's own words, as the same
// bytes: a key has a name that gives the same key back, so that what a page types is what the
// run gets, and a frame number is the one the page wrote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/key_names.h"
#include "server/key_message.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key message: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's bytes, so that the sanitizer sees any read beyond them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view message(bytes);
  const auto parsed = lexomar::ParsePageMessage(message);
  const auto key = lexomar::ParseKeyMessage(message);
  Check(key.has_value() == (parsed && parsed->type == lexomar::PageMessage::Type::kKey),
        "the key of a message is not the key message's");
  if (!parsed) return 0;
  Check(size <= lexomar::kLargestKeyMessageBytes, "took a message over the limit");
  const std::string number = parsed->frame == 0 ? "" : " " + std::to_string(parsed->frame);
  if (parsed->type == lexomar::PageMessage::Type::kDrawn) {
    Check(parsed->frame > 0, "took a drawn message without its frame");
    Check(message == "drawn" + number, "a drawn message is not written back as it came");
    return 0;
  }
  Check(message.starts_with("key "), "took a message that does not begin with 'key '");
  const std::string name = lexomar::NameOfKey(parsed->key);
  Check(!name.empty(), "gave a key that has no name");
  Check(lexomar::ParsePageMessage("key " + name + number) == parsed,
        "the key's name and its frame give another message");
  Check(message.ends_with(number), "the frame number is not the one the page wrote");
  Check(!parsed->key.isSpecial() || parsed->key.scan != 0,
        "gave a special key without a scan code");
  return 0;
}
