// SPDX-License-Identifier: GPL-3.0-or-later
// The reverse proxies whose word the server takes on who is asking: from their addresses alone,
// X-Forwarded-For names the student's address (for the limits per address and the teacher's
// wrong tries) and X-Forwarded-Proto and X-Forwarded-Host the scheme and host the browser used
// (for the Origin check). From any other address these headers are ignored, so that nobody can
// slip past a limit by writing them.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexomar {

// The longest X-Forwarded-For taken, and the most addresses in it: a proxy chain of a school is
// short, and a longer one is refused rather than walked.
inline constexpr std::size_t kLongestForwardedFor = 1024;
inline constexpr std::size_t kMostForwardedAddresses = 16;
inline constexpr std::size_t kLongestForwardedHost = 255;

// An IPv4 address in IPv6 form (::ffff:10.0.0.1, as a socket on [::] sees it) as IPv4.
boost::asio::ip::address Unmapped(const boost::asio::ip::address& address);

class TrustedProxies {
 public:
  // "127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8"; false if `text` is none of these.
  bool add(std::string_view text);
  bool empty() const { return v4_.empty() && v6_.empty(); }
  bool trusts(const boost::asio::ip::address& address) const;

 private:
  std::vector<boost::asio::ip::network_v4> v4_;
  std::vector<boost::asio::ip::network_v6> v6_;
};

// Who asked, as far as the server can tell.
struct RequestOrigin {
  std::string address;    // the student's or teacher's address, as text
  std::string scheme;     // "http" or "https", as the browser used it
  std::string host;       // the host and port the browser asked for
  bool viaProxy = false;  // the connection is a trusted proxy's
};

// What a request from `peer` tells of its origin. The headers count only when `peer` is a
// trusted proxy: then the student's address is the last address in X-Forwarded-For that is
// not itself a trusted proxy (earlier ones the student may have written), the scheme
// X-Forwarded-Proto, the host X-Forwarded-Host; a header left out keeps what the connection
// says. Nothing when a trusted proxy's header is malformed or too long.
std::optional<RequestOrigin> OriginOfRequest(const TrustedProxies& proxies,
                                             const boost::asio::ip::address& peer,
                                             std::string_view ownScheme, std::string_view host,
                                             std::string_view forwardedFor,
                                             std::string_view forwardedProto,
                                             std::string_view forwardedHost);

}  // namespace lexomar
