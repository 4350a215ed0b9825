// SPDX-License-Identifier: GPL-3.0-or-later
// The names under which the server may be asked for. A page on a name the server does not know
// (one that an attacker's DNS points at this machine, say) must not open runs or reach the
// teacher's pages: its requests get 421.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lexomar {

// The longest Host taken: a DNS name's limit, its port and brackets.
inline constexpr std::size_t kLongestHost = 255 + 8;

// The name or address of a Host header without its port, in lower case; an IPv6 address
// without its brackets. Nothing if `host` is not a name, an IPv4 address or a bracketed IPv6
// address, with at most a port of digits after it.
std::optional<std::string> HostNameOf(std::string_view host);

class OwnHostNames {
 public:
  // The names of a server listening on `listen`: that address (unless it is every address),
  // localhost when the loopback can reach it, this machine's name and addresses, and each of
  // `publicNames` (the names the school's DNS or a proxy gives it).
  OwnHostNames(const boost::asio::ip::address& listen, const std::vector<std::string>& publicNames);

  // Whether a request with this Host header is for this server.
  bool allows(std::string_view host) const;

 private:
  std::set<std::string, std::less<>> names_;
};

}  // namespace lexomar
