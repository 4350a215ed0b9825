// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/host_names.h"

#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/address_v6.hpp>
#include <cctype>

namespace lexomar {

namespace {
// Reduces a Host header to one comparable form and checks it against the names this server answers
// to. OwnHostNames gathers those names once, at construction, from the listening address, the
// network interfaces, the machine's name and the given public names. Both the header and the
// configured names pass through HostNameOf, so case, port and a final dot make no difference to
// the match.
bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsNameCharacter(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// This machine's addresses, as the network interfaces have them now.
std::vector<boost::asio::ip::address> MachineAddresses() {
  std::vector<boost::asio::ip::address> addresses;
  ifaddrs* list = nullptr;
  // On failure the list is just empty; the other names still count.
  if (getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface can be listed without an address.
    if (entry->ifa_addr == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      // The socket address is in network byte order, while address_v4 takes its number in host
      // order.
      addresses.push_back(boost::asio::ip::address_v4(ntohl(v4->sin_addr.s_addr)));
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      boost::asio::ip::address_v6::bytes_type bytes;
      std::copy(std::begin(v6->sin6_addr.s6_addr), std::end(v6->sin6_addr.s6_addr), bytes.begin());
      // A link-local address is written with its interface, which no Host names plainly.
      if (!boost::asio::ip::address_v6(bytes).is_link_local()) {
        addresses.push_back(boost::asio::ip::address_v6(bytes));
      }
    }
  }
  freeifaddrs(list);
  return addresses;
}
}  // namespace

std::optional<std::string> HostNameOf(std::string_view host) {
  if (host.empty() || host.size() > kLongestHost) return std::nullopt;
  std::string_view name;
  std::string_view port;
  if (host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:8080" the bracket closes at 4, so the name is the 3 characters "::1" and the rest
    // is ":8080".
    name = host.substr(1, close - 1);
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':' || !IsDigits(rest.substr(1))) return std::nullopt;
    }
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address_v6(std::string(name), error);
    if (error || address.scope_id() != 0) return std::nullopt;
    // Printing the parsed address gives one spelling: "[0:0:0:0:0:0:0:1]" and "[::1]" both become
    // "::1", as in the stored names.
    return address.to_string();
  }
  // The first colon ends the name, so an IPv6 address without brackets fails: "::1" leaves ":1" as
  // its port, which is not digits.
  const auto colon = host.find(':');
  name = host.substr(0, colon);
  if (colon != std::string_view::npos) {
    port = host.substr(colon + 1);
    if (!IsDigits(port)) return std::nullopt;
  }
  if (name.ends_with('.')) name.remove_suffix(1);  // the root's dot: "school.example."
  // Every label of a name has a letter or digit at least: "..", ".a" or "a..b" name nothing.
  if (name.empty() || name.front() == '.' || name.ends_with('.') ||
      name.find("..") != std::string_view::npos ||
      !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
    return std::nullopt;
  }
  return Lower(name);
}

OwnHostNames::OwnHostNames(const boost::asio::ip::address& listen,
                           const std::vector<std::string>& publicNames) {
  if (!listen.is_unspecified()) names_.insert(listen.to_string());
  if (listen.is_loopback() || listen.is_unspecified()) names_.insert("localhost");
  // A snapshot: an address the machine gains later is not in the set.
  for (const auto& address : MachineAddresses()) names_.insert(address.to_string());
  // Zeroed and one byte longer than the size passed on, so the name is terminated even if it is
  // cut short.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
    if (const auto own = HostNameOf(name)) names_.insert(*own);
  }
  for (const std::string& given : publicNames) {
    // A public name may carry a port: "School.example:8443" is stored as "school.example". One
    // that HostNameOf cannot read is skipped without an error.
    if (const auto own = HostNameOf(given)) names_.insert(*own);
  }
}

bool OwnHostNames::allows(std::string_view host) const {
  const auto name = HostNameOf(host);
  return name && names_.contains(*name);
}

}  // namespace lexomar
