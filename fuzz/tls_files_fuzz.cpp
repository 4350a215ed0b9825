// SPDX-License-Identifier: GPL-3.0-or-later
// What --tls-cert and --tls-key name, any bytes: the certificate chain and the key (the input
// split at its first NUL byte). Nothing reads past its input, nothing asks for a passphrase, and
// a context comes back exactly when no error is told.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/tls_certificate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's bytes, so that the sanitizer sees any read beyond them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto end = bytes.find('\0');
  const std::string chain = bytes.substr(0, end);
  const std::string key = end == std::string::npos ? std::string() : bytes.substr(end + 1);
  std::string error;
  const auto context = lexomar::MakeTlsContext(chain, key, "chain.pem", "key.pem", error);
  if ((context != nullptr) == !error.empty()) {
    std::fprintf(stderr, "tls files: a context and an error at once, or neither\n");
    std::abort();
  }
  return 0;
}
