// SPDX-License-Identifier: GPL-3.0-or-later
// Which addresses are trusted proxies, and what a request through one says of the student: the
// forwarded headers count from a trusted proxy alone, and what a student wrote into them does
// not.
#include "server/trusted_proxies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lexomar {
namespace {

boost::asio::ip::address Address(const std::string& text) {
  return boost::asio::ip::make_address(text);
}

TEST(TrustedProxies, AddressesAndPrefixesAreTakenAndNothingElse) {
  TrustedProxies proxies;
  for (const char* good :
       {"127.0.0.1", "10.0.0.0/8", "192.168.1.7/24", "::1", "fd00::/8", "[2001:db8::1]"}) {
    EXPECT_TRUE(proxies.add(good)) << good;
  }
  for (const char* bad : {"", "localhost", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "::1/129",
                          "10.0.0.1/8/8", "1.2.3", "10.0.0.0/-1"}) {
    EXPECT_FALSE(proxies.add(bad)) << bad;
  }
  struct Case {
    const char* address;
    bool trusted;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", true},   {"127.0.0.2", false},      {"10.200.3.4", true},
      {"11.0.0.1", false},   {"192.168.1.200", true},   {"192.168.2.1", false},
      {"::1", true},         {"fd12::5", true},         {"fe80::1", false},
      {"2001:db8::1", true}, {"::ffff:10.1.1.1", true}, {"::ffff:127.0.0.2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proxies.trusts(Address(c.address)), c.trusted) << c.address;
  }
  EXPECT_FALSE(TrustedProxies().trusts(Address("127.0.0.1")));
}

TEST(TrustedProxies, ForwardedHeadersCountFromATrustedProxyAlone) {
  TrustedProxies proxies;
  ASSERT_TRUE(proxies.add("127.0.0.1"));
  ASSERT_TRUE(proxies.add("10.0.0.0/8"));
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* proto;
    const char* host;
    std::optional<RequestOrigin> expected;
  };
  const std::string longList = [] {
    std::string list;
    for (int i = 0; i < 17; ++i)
      list += (i ? ", " : "") + std::string("10.0.0.") + std::to_string(i);
    return list;
  }();
  const std::string tooLongHost(256, 'a');
  const std::vector<Case> cases = {
      // Not a proxy: the headers are the student's own words and change nothing.
      {"192.0.2.5", "203.0.113.9", "https", "school.example",
       RequestOrigin{"192.0.2.5", "http", "lexomar:8080", false}},
      {"::ffff:192.0.2.5", "", "", "", RequestOrigin{"192.0.2.5", "http", "lexomar:8080", false}},
      // A proxy without the headers: the connection's own.
      {"127.0.0.1", "", "", "", RequestOrigin{"127.0.0.1", "http", "lexomar:8080", true}},
      {"127.0.0.1", "203.0.113.9", "https", "school.example",
       RequestOrigin{"203.0.113.9", "https", "school.example", true}},
      // What the student put in front is passed over: the last address not a proxy counts.
      {"127.0.0.1", "198.51.100.1, 203.0.113.9, 10.1.2.3", "https", "school.example:8443",
       RequestOrigin{"203.0.113.9", "https", "school.example:8443", true}},
      {"127.0.0.1", " 10.1.1.1 ,10.2.2.2 ", "http", "",
       RequestOrigin{"10.1.1.1", "http", "lexomar:8080", true}},
      {"127.0.0.1", "[2001:db8::7]", "", "[2001:db8::1]:443",
       RequestOrigin{"2001:db8::7", "http", "[2001:db8::1]:443", true}},
      {"127.0.0.1", "::ffff:203.0.113.9", "", "",
       RequestOrigin{"203.0.113.9", "http", "lexomar:8080", true}},
      // A trusted proxy's bad header is refused, not guessed at.
      {"127.0.0.1", "203.0.113.9, not-an-address", "", "", std::nullopt},
      {"127.0.0.1", "203.0.113.9,", "", "", std::nullopt},
      {"127.0.0.1", "", "ftp", "", std::nullopt},
      {"127.0.0.1", "", "HTTPS", "", std::nullopt},
      {"127.0.0.1", "", "", "school.example, evil.example", std::nullopt},
      {"127.0.0.1", "", "", "school.example/path", std::nullopt},
      {"127.0.0.1", "", "", tooLongHost.c_str(), std::nullopt},
      {"127.0.0.1", longList.c_str(), "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto origin = OriginOfRequest(proxies, Address(c.peer), "http", "lexomar:8080",
                                        c.forwardedFor, c.proto, c.host);
    ASSERT_EQ(origin.has_value(), c.expected.has_value()) << c.peer << " " << c.forwardedFor;
    if (!origin) continue;
    EXPECT_EQ(origin->address, c.expected->address) << c.forwardedFor;
    EXPECT_EQ(origin->scheme, c.expected->scheme) << c.proto;
    EXPECT_EQ(origin->host, c.expected->host) << c.host;
    EXPECT_EQ(origin->viaProxy, c.expected->viaProxy) << c.peer;
  }
}

}  // namespace
}  // namespace lexomar
