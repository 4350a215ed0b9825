// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the teacher's side from outside, any bytes: the target of a request, the token's
// header and cookies, the Host header, and a run's progress message. Nothing reads past its
// input; a token taken from the cookies is a part of them; a host name read from a Host header
// reads back to itself; a progress message that is taken packs back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "channel/browser_channel.h"
#include "server/host_names.h"
#include "server/teacher_gate.h"
#include "server/teacher_routes.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "teacher request: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's bytes, so that the sanitizer sees any read beyond them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view input(bytes);

  const auto route = lexomar::ChooseTeacherRoute(input, true, false, false);
  Check(!route || input.starts_with("/teacher"), "took a path outside /teacher");

  const std::string_view token = lexomar::CookieOf(input, "lexomar_teacher_8080");
  Check(token.empty() || (token.data() >= input.data() &&
                          token.data() + token.size() <= input.data() + input.size()),
        "gave a token from outside the cookies");
  Check(token.find(';') == std::string_view::npos, "gave a token across cookies");

  if (const auto name = lexomar::HostNameOf(input)) {
    // An IPv6 address comes back in its own spelling, which may be longer ("[::88:1]" is
    // ::0.136.0.1); a name never grows.
    Check(!name->empty() && (name->size() <= size || name->find(':') != std::string::npos),
          "gave a host name longer than its header");
    Check(name->find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ/[] ") == std::string::npos,
          "gave a host name with a capital, a slash, a bracket or a blank");
    Check(lexomar::HostNameOf(*name) == name || name->find(':') != std::string::npos,
          "a host name read again changed");
  }

  if (const auto progress = lexomar::channel::UnpackProgress(input)) {
    // The reader may take more spellings of a number than the writer makes ("01" for 1): what
    // must hold is the meaning, and that the writer's own form reads back as itself.
    const std::string packed = lexomar::channel::PackProgress(*progress);
    const auto again = lexomar::channel::UnpackProgress(packed);
    Check(again && *again == *progress, "a progress message read back changed its meaning");
    Check(lexomar::channel::PackProgress(*again) == packed, "a progress message changed");
    Check(size <= lexomar::channel::kLargestMessageBytes, "took a message over the limit");
  }
  return 0;
}
