// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/trusted_proxies.h"

#include <algorithm>

#include "console/whole_number.h"

namespace lexomar {

namespace asio = boost::asio;

namespace {
// Reads the proxy networks and, by them, settles the address, scheme and host of a request.
// OriginOfRequest starts from the connection's own values and lets the headers replace them only
// once trusts() accepts the peer. Texts given to add() and entries of X-Forwarded-For both go
// through AddressOf, and trusts() unmaps its argument, so an IPv4 address and its IPv6 form match
// the same networks. A malformed header then gives nullopt for the whole request, not a return to
// the connection's values.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<asio::ip::address> AddressOf(std::string_view text) {
  // A proxy may write an IPv6 address in brackets, as in a URL.
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  boost::system::error_code error;
  const auto address = asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return Unmapped(address);
}

// A host as a URL names it: a name, an IPv4 address or an IPv6 one in brackets, and a port.
bool IsHost(std::string_view host) {
  if (host.empty() || host.size() > kLongestForwardedHost) return false;
  // Comma and blank are not in the set, so a header that lists two hosts is refused.
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
  });
}
}  // namespace

asio::ip::address Unmapped(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    // This conversion throws for an address that is not mapped, hence the test before it.
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return address;
}

bool TrustedProxies::add(std::string_view text) {
  const auto slash = text.find('/');
  const auto address = AddressOf(text.substr(0, slash));
  if (!address) return false;
  unsigned bits = address->is_v4() ? 32 : 128;
  if (slash != std::string_view::npos) {
    const auto length = ParseWholeNumber(text.substr(slash + 1), 0u, bits);
    if (!length) return false;
    bits = *length;
  }
  // The network of the address: 10.1.2.3/8 stands for 10.0.0.0/8.
  if (address->is_v4()) {
    v4_.push_back(
        asio::ip::network_v4(address->to_v4(), static_cast<unsigned short>(bits)).canonical());
  } else {
    v6_.push_back(
        asio::ip::network_v6(address->to_v6(), static_cast<unsigned short>(bits)).canonical());
  }
  return true;
}

bool TrustedProxies::trusts(const asio::ip::address& given) const {
  const asio::ip::address address = Unmapped(given);
  if (address.is_v4()) {
    const auto v4 = address.to_v4();
    return std::any_of(v4_.begin(), v4_.end(), [&](const auto& network) {
      return asio::ip::network_v4(v4, network.prefix_length()).canonical() == network;
    });
  }
  const auto v6 = address.to_v6();
  return std::any_of(v6_.begin(), v6_.end(), [&](const auto& network) {
    return asio::ip::network_v6(v6, network.prefix_length()).canonical() == network;
  });
}

std::optional<RequestOrigin> OriginOfRequest(const TrustedProxies& proxies,
                                             const asio::ip::address& peer,
                                             std::string_view ownScheme, std::string_view host,
                                             std::string_view forwardedFor,
                                             std::string_view forwardedProto,
                                             std::string_view forwardedHost) {
  const asio::ip::address connection = Unmapped(peer);
  RequestOrigin origin{connection.to_string(), std::string(ownScheme), std::string(host), false};
  // Leaves before any header is read, so a malformed one from another peer refuses nothing.
  if (!proxies.trusts(connection)) return origin;
  origin.viaProxy = true;

  forwardedFor = Trimmed(forwardedFor);
  if (forwardedFor.size() > kLongestForwardedFor) return std::nullopt;
  if (!forwardedFor.empty()) {
    // From the right: each trusted proxy added the address it was reached from.
    std::size_t addresses = 0;
    std::optional<asio::ip::address> client;
    while (!forwardedFor.empty()) {
      if (++addresses > kMostForwardedAddresses) return std::nullopt;
      const auto comma = forwardedFor.rfind(',');
      const std::string_view entry =
          Trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
      forwardedFor =
          comma == std::string_view::npos ? std::string_view{} : forwardedFor.substr(0, comma);
      const auto address = AddressOf(entry);
      if (!address) return std::nullopt;
      client = address;
      if (!proxies.trusts(*address)) break;
    }
    origin.address = client->to_string();
  }

  forwardedProto = Trimmed(forwardedProto);
  // The match is exact: "HTTPS" or "https, http" is refused.
  if (forwardedProto == "http" || forwardedProto == "https") {
    origin.scheme = std::string(forwardedProto);
  } else if (!forwardedProto.empty()) {
    return std::nullopt;
  }

  forwardedHost = Trimmed(forwardedHost);
  if (!forwardedHost.empty()) {
    if (!IsHost(forwardedHost)) return std::nullopt;
    origin.host = std::string(forwardedHost);
  }
  return origin;
}

}  // namespace lexomar
