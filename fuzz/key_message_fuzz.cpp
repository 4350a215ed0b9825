// SPDX-License-Identifier: GPL-3.0-or-later
// The messages a student's page sends, any bytes: the parser never reads past the message, takes
// nothing over the size limit and nothing that is not a `key NAME` message, and every key it gives
// has a name that gives the same key back, so that what a page types is what the run gets.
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
  const auto key = lexomar::ParseKeyMessage(message);
  if (!key) return 0;
  Check(size <= lexomar::kLargestKeyMessageBytes, "took a message over the limit");
  Check(message.starts_with("key "), "took a message that does not begin with 'key '");
  const std::string name = lexomar::NameOfKey(*key);
  Check(!name.empty(), "gave a key that has no name");
  Check(lexomar::ParseKeyMessage("key " + name) == key, "the key's name gives another key");
  Check(!key->isSpecial() || key->scan != 0, "gave a special key without a scan code");
  return 0;
}
