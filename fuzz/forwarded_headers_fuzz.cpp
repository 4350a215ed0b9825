// SPDX-License-Identifier: GPL-3.0-or-later
// What a trusted proxy forwards, any bytes: X-Forwarded-For, -Proto and -Host (three parts of
// the input split at its first two line feeds) and a --trusted-proxy value (the fourth). Nothing
// reads past its input; what is taken is an address, http or https, and a host of the allowed
// characters; a request from outside the trusted proxies is never changed by the headers.
#include <boost/asio/ip/address.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/trusted_proxies.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "forwarded headers: %s\n", what);
  std::abort();
}

std::string_view NextPart(std::string_view& rest) {
  const auto end = rest.find('\n');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's bytes, so that the sanitizer sees any read beyond them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string_view rest(bytes);
  const std::string forwardedFor(NextPart(rest));
  const std::string proto(NextPart(rest));
  const std::string host(NextPart(rest));
  const std::string proxy(rest);

  lexomar::TrustedProxies proxies;
  proxies.add("127.0.0.1");
  proxies.add(proxy);
  const auto trusted = boost::asio::ip::make_address("127.0.0.1");
  const auto origin =
      lexomar::OriginOfRequest(proxies, trusted, "http", "own:8080", forwardedFor, proto, host);
  if (origin) {
    boost::system::error_code error;
    boost::asio::ip::make_address(origin->address, error);
    Check(!error, "the student's address is no address");
    Check(origin->scheme == "http" || origin->scheme == "https", "a scheme not http or https");
    Check(!origin->host.empty() && origin->host.size() <= lexomar::kLongestForwardedHost,
          "a host out of its size");
    Check(origin->host.find_first_of(",/ \r\n") == std::string::npos,
          "a host with a character a host has not");
  }
  const auto outside = boost::asio::ip::make_address("192.0.2.1");
  if (!proxies.trusts(outside)) {
    const auto plain =
        lexomar::OriginOfRequest(proxies, outside, "http", "own:8080", forwardedFor, proto, host);
    Check(plain && plain->address == "192.0.2.1" && plain->scheme == "http" &&
              plain->host == "own:8080" && !plain->viaProxy,
          "the headers changed a request from outside the trusted proxies");
  }
  return 0;
}
