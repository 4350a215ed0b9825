// SPDX-License-Identifier: GPL-3.0-or-later
// The class server's rules on their own: which request gets which answer, which messages are
// keys, how a frame packs the screen, and the command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "channel/browser_channel.h"
#include "command_line/command_line.h"
#include "console/key_names.h"
#include "server/host_names.h"
#include "server/key_message.h"
#include "server/routes.h"
#include "server/safety_headers.h"

namespace lexomar {
namespace {

// The options of `lexomar serve ARGUMENTS`, or nothing where the command line is refused.
std::optional<ServeOptions> Serve(std::vector<std::string> arguments) {
  // The subcommand goes in front here, so a test lists just what a user would type after it;
  // Serve({}) stands for a bare "serve".
  arguments.insert(arguments.begin(), "serve");
  auto parsed = ParseCommandLine(arguments);
  // The parser gives a variant, and get_if yields null for any alternative other than CommandLine.
  // A request for help ends as CommandLineEnd, so it would come back from here as nothing, just
  // like a refusal.
  auto* line = std::get_if<CommandLine>(&parsed);
  if (line == nullptr) return std::nullopt;
  return std::move(line->serve);
}

// A known path asked for in the wrong way gives kMethodNotAllowed: "/" wants a plain GET,
// "/session" an upgrade. A target that fits neither path gives kNotFound, even with the right
// method.
TEST(ServeRules, RoutesOnlyThePageAndTheSession) {
  struct Case {
    std::string target;
    bool isGet;
    bool upgrade;
    Route route;
    std::optional<std::string> resumeId;
  };
  // The id has 36 characters in lower case. The rows below cut it to 35, stretch it to 37 or put
  // it in capitals, and each must give kNotFound rather than a new session without a resume id.
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::vector<Case> cases = {
      {"/", true, false, Route::kStudentPage, {}},
      {"/", false, false, Route::kMethodNotAllowed, {}},
      {"/", true, true, Route::kMethodNotAllowed, {}},
      {"/session", true, true, Route::kSession, {}},
      {"/session?resume=" + id, true, true, Route::kSession, id},
      {"/session", true, false, Route::kMethodNotAllowed, {}},
      {"/session?resume=" + id.substr(1), true, true, Route::kNotFound, {}},
      {"/session?resume=" + id + "x", true, true, Route::kNotFound, {}},
      {"/session?resume=0F8FAD5B-D9CB-469F-A165-70867728950E", true, true, Route::kNotFound, {}},
      {"/session?other=1", true, true, Route::kNotFound, {}},
      {"/session/", true, true, Route::kNotFound, {}},
      {"/index.html", true, false, Route::kNotFound, {}},
      {"/..", true, false, Route::kNotFound, {}},
      {"/%2e%2e/", true, false, Route::kNotFound, {}},
      {"", true, false, Route::kNotFound, {}},
      {"http://host/", true, false, Route::kNotFound, {}},
  };
  for (const auto& c : cases) {
    // The target alone does not name a row, since "/" stands there three times and "/session"
    // twice with other flags; look at the expected route as well.
    SCOPED_TRACE(c.target);
    const RouteChoice choice = ChooseRoute(c.target, c.isGet, c.upgrade);
    EXPECT_EQ(choice.route, c.route);
    // This is compared for refused rows too, where {} means no value, so a refused target must not
    // hand an id on.
    EXPECT_EQ(choice.resumeId, c.resumeId);
  }
}

TEST(ServeRules, AnOriginIsOwnOnlyWhenItNamesTheHostExactly) {
  struct Case {
    std::string origin;
    std::string host;
    bool own;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"http://school-pc:8080", "school-pc:8080", true},
      {"http://127.0.0.1:8081", "127.0.0.1:8080", false},
      {"https://127.0.0.1:8080", "127.0.0.1:8080", false},
      {"http://127.0.0.1:8080.evil", "127.0.0.1:8080", false},
      {"http://evil/127.0.0.1:8080", "127.0.0.1:8080", false},
      {"", "127.0.0.1:8080", false},
      {"null", "127.0.0.1:8080", false},
      {"http://", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OriginIsOwn(c.origin, c.host), c.own) << c.origin << " at " << c.host;
  }
}

TEST(ServeRules, KeyMessagesNameOneKeyAsAKeyScriptDoes) {
  struct Case {
    std::string message;
    std::optional<Key> key;
  };
  // After "key " comes either one character, in UTF-8, or a key's name in its exact case. With two
  // blanks the second one is the key itself, while "key " with nothing behind it is refused. The
  // row with \0 gives its length, 5, because a string built from the bare literal would stop at
  // the zero and merely repeat the "key " row.
  const std::vector<Case> cases = {
      {"key A", Key::Character('A')},
      {"key a", Key::Character('a')},
      {"key 1", Key::Character('1')},
      {"key ,", Key::Character(',')},
      {"key \xc3\x84", Key::Character(0x8E)},  // Ä
      {"key Enter", keys::Enter},
      {"key Esc", keys::Esc},
      {"key Backspace", keys::Backspace},
      {"key Left", keys::Left},
      {"key Space", Key::Character(' ')},
      {"key Tab", keys::Tab},
      {"key F1", keys::FunctionKey(1)},
      {"key F10", keys::F10},
      {"key  ", Key::Character(' ')},
      {"key F11", std::nullopt},
      {"key enter", std::nullopt},
      {"key AB", std::nullopt},
      {"key ", std::nullopt},
      {"key", std::nullopt},
      {"Key A", std::nullopt},
      {"key\tA", std::nullopt},
      {"key \t", std::nullopt},
      {"key \x7f", std::nullopt},
      {"key \xe2\x82\xac", std::nullopt},  // € has no place in code page 437's letters here
      {"key A ", std::nullopt},
      {std::string("key \0", 5), std::nullopt},
      {"key " + std::string(61, 'A'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ParseKeyMessage(c.message), c.key);
    // Every key a message names has a name that names it back.
    if (c.key) {
      // The keys are compared, not the texts, because two messages may mean one key: "key Space"
      // and "key  " both give the blank, and NameOfKey can return just one spelling.
      EXPECT_EQ(KeyNamed(NameOfKey(*c.key)), c.key);
    }
  }
}

TEST(ServeRules, AKeyMayNameTheFrameItAnsweredAndAPageSaysWhichFrameItHasDrawn) {
  using Type = PageMessage::Type;
  struct Case {
    std::string message;
    std::optional<PageMessage> parsed;
  };
  // A frame number is plain decimal from 1 to UINT64_MAX, with no sign, leading zero or trailing
  // blank. One more than the maximum is refused instead of wrapping round to 0. A written 0 is
  // refused as well, since 0 in the parsed message means that the key named no frame.
  const std::vector<Case> cases = {
      {"key A", PageMessage{Type::kKey, Key::Character('A'), 0}},
      {"key A 1", PageMessage{Type::kKey, Key::Character('A'), 1}},
      {"key Space 17", PageMessage{Type::kKey, Key::Character(' '), 17}},
      {"key   17", PageMessage{Type::kKey, Key::Character(' '), 17}},  // the blank itself
      {"key F10 3", PageMessage{Type::kKey, keys::F10, 3}},
      {"key \xc3\x84 2", PageMessage{Type::kKey, Key::Character(0x8E), 2}},
      {"key A 18446744073709551615", PageMessage{Type::kKey, Key::Character('A'), UINT64_MAX}},
      {"drawn 1", PageMessage{Type::kDrawn, Key{}, 1}},
      {"drawn 4096", PageMessage{Type::kDrawn, Key{}, 4096}},
      {"key A 0", std::nullopt},
      {"key A 07", std::nullopt},
      {"key A -1", std::nullopt},
      {"key A +1", std::nullopt},
      {"key A 1 ", std::nullopt},
      {"key A  1", std::nullopt},
      {"key A 1x", std::nullopt},
      {"key A 18446744073709551616", std::nullopt},
      {"key AB 1", std::nullopt},
      {"drawn", std::nullopt},
      {"drawn ", std::nullopt},
      {"drawn 0", std::nullopt},
      {"drawn 1 ", std::nullopt},
      {"drawn A", std::nullopt},
      {"Drawn 1", std::nullopt},
      {"drawn " + std::string(60, '1'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ParsePageMessage(c.message), c.parsed);
    // A key message's key is the same with a frame number or without.
    EXPECT_EQ(ParseKeyMessage(c.message).has_value(), c.parsed && c.parsed->type == Type::kKey);
  }
}

TEST(ServeRules, AFramePacksFourPixelsAByteLeftmostHighest) {
  struct Case {
    int x;
    int y;
    std::uint8_t colour;
    std::size_t byte;
    std::uint8_t value;
  };
  // A row of 320 pixels takes 80 bytes, so the byte is y * 80 + x / 4 and the colour is shifted
  // left by 6 - 2 * (x % 4). Pixel 1,0 in colour 2 gives 2 << 4 = 0x20 in byte 0; pixel 319,199
  // gives byte 15920 + 79 = 15999 with no shift.
  const std::vector<Case> cases = {
      {0, 0, 3, 0, 0xC0}, {1, 0, 2, 0, 0x20},    {2, 0, 1, 0, 0x04},  {3, 0, 3, 0, 0x03},
      {4, 0, 1, 1, 0x40}, {319, 0, 2, 79, 0x02}, {0, 1, 1, 80, 0x40}, {319, 199, 3, 15999, 0x03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Each case needs a fresh store: a pixel left from the case before would make a second byte
    // non-zero and break the count below.
    ScreenStore store;
    store.setPixel(c.x, c.y, c.colour);
    const channel::Frame frame = channel::PackScreen(store);
    EXPECT_EQ(frame[c.byte], c.value);
    // The check above looks at one byte; counting the non-zero ones also catches a pixel that is
    // written a second time somewhere else in the frame.
    std::size_t setBytes = 0;
    for (std::uint8_t byte : frame) setBytes += byte != 0 ? 1 : 0;
    EXPECT_EQ(setBytes, 1u);
  }
}

TEST(ServeRules, TheCommandLineHasSafeDefaultsAndRefusesWhatItCannotUse) {
  const auto defaults = Serve({});
  // An ASSERT, not an EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(defaults->address, "127.0.0.1");
  EXPECT_EQ(defaults->port, 8080);
  EXPECT_EQ(defaults->maxSessions, 64u);
  EXPECT_EQ(defaults->keep, std::chrono::minutes(10));
  EXPECT_EQ(defaults->requestTime, std::chrono::seconds(10));

  const auto chosen = Serve({"--listen", "0.0.0.0:9000", "--folder", "/tmp", "--max-sessions", "3",
                             "--keep", "5", "--request-time", "2"});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->address, "0.0.0.0");
  EXPECT_EQ(chosen->port, 9000);
  EXPECT_EQ(chosen->maxSessions, 3u);
  EXPECT_EQ(chosen->requestTime, std::chrono::seconds(2));

  // A listen value needs an address, a colon and a port of at most 65535. Numbers must be bare
  // digits: "-0", "+5" and " 3" are refused although many number parsers would take them. Zero is
  // refused for the sessions, the keep time and the request time, and "--folder" stands without
  // its value.
  const std::vector<std::vector<std::string>> refused = {
      {"--listen", "8080"},    {"--listen", "127.0.0.1:70000"},
      {"--listen", ":8080"},   {"--listen", "127.0.0.1:"},
      {"--max-sessions", "0"}, {"--max-sessions", "x"},
      {"--keep", "0"},         {"--folder"},
      {"--request-time", "0"}, {"--request-time", "601"},
      {"--bogus", "1"},        {"--listen", "127.0.0.1:-0"},
      {"--keep", "+5"},        {"--max-sessions", " 3"},
  };
  for (const auto& arguments : refused) {
    // The message asks for the size before it reads a second argument, since the row with
    // "--folder" has just one.
    EXPECT_FALSE(Serve(arguments).has_value())
        << arguments.front() << " " << (arguments.size() > 1 ? arguments[1] : "");
  }
  // Help is neither accepted options nor an error: it ends the program with status 0 and its text
  // in out. The parser is called directly because Serve would drop that result.
  const auto help = ParseCommandLine({"serve", "--help"});
  ASSERT_TRUE(std::holds_alternative<CommandLineEnd>(help));
  EXPECT_EQ(std::get<CommandLineEnd>(help).status, 0);
  EXPECT_NE(std::get<CommandLineEnd>(help).out.find("--max-sessions N"), std::string::npos);
}

TEST(ServeRules, TheFallbackFolderIsTheUsersOrTheServicesOwn) {
  struct Case {
    std::string stateDirectory;
    // A pointer rather than a string, so that null can stand for an unset variable, apart from one
    // that is set but empty. Both lead to /var/tmp.
    const char* xdgStateHome;
    std::string folder;
  };
  // The state directory wins over XDG_STATE_HOME when both are given, and its folder is called
  // plain "unsaved"; the shared places get "lexomar-unsaved".
  const std::vector<Case> cases = {
      {"", nullptr, "/var/tmp/lexomar-unsaved"},
      {"", "/home/teacher/.local/state", "/home/teacher/.local/state/lexomar-unsaved"},
      // A relative XDG_STATE_HOME is not taken, as the XDG rules say.
      {"", "state", "/var/tmp/lexomar-unsaved"},
      {"", "", "/var/tmp/lexomar-unsaved"},
      // The service's: beside its scores, where the unit lets it write and keeps what it wrote.
      {"/var/lib/lexomar", "/home/teacher/.local/state", "/var/lib/lexomar/unsaved"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultFallbackFolder(c.stateDirectory, c.xdgStateHome), c.folder)
        << c.stateDirectory << " " << (c.xdgStateHome ? c.xdgStateHome : "unset");
  }
  // A folder given is made a whole path: the runs start in the scores folder.
  const auto given = Serve({"--fallback-folder", "kept/../unsaved"});
  ASSERT_TRUE(given.has_value());
  // Paths compare element by element, so this also proves that "kept/.." was folded away, not just
  // that the current directory was put in front.
  EXPECT_EQ(given->fallbackFolder, std::filesystem::current_path() / "unsaved");
  const auto service = Serve({"--state-directory", "/var/lib/lexomar"});
  ASSERT_TRUE(service.has_value());
  // The option ends in the same folder as the last row above. As the state directory wins, an
  // XDG_STATE_HOME set where the tests run does not matter here.
  EXPECT_EQ(service->fallbackFolder, "/var/lib/lexomar/unsaved");
  // An empty folder is an error and does not quietly mean the default.
  EXPECT_FALSE(Serve({"--fallback-folder", ""}).has_value());
}

TEST(ServeRules, AHostHeaderGivesItsNameWithoutThePort) {
  struct Case {
    std::string host;
    std::optional<std::string> name;
  };
  // A name comes back in lower case without its one closing dot, and an IPv6 address without
  // brackets in its short form, so that different spellings compare equal. "a.." has one dot too
  // many. An IPv6 address without brackets is refused, as its colons could not be told from the
  // port's. A port, where a colon announces one, must have digits, and six are too many.
  const std::vector<Case> cases = {
      {"127.0.0.1:8080", "127.0.0.1"},
      {"localhost", "localhost"},
      {"LocalHost:80", "localhost"},
      {"lexomar.school.example.", "lexomar.school.example"},
      {"[::1]:8080", "::1"},
      {"[0:0:0:0:0:0:0:1]", "::1"},
      {"", std::nullopt},
      {":8080", std::nullopt},
      {"..", std::nullopt},
      {".:8080", std::nullopt},
      {"a..b", std::nullopt},
      {"a..", std::nullopt},
      {".example", std::nullopt},
      {"::1", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]8080", std::nullopt},
      {"[fe80::1%25eth0]", std::nullopt},
      {"localhost:", std::nullopt},
      {"localhost:80a", std::nullopt},
      {"localhost:123456", std::nullopt},
      {"evil.example/x", std::nullopt},
      {"a b", std::nullopt},
      {"..", std::nullopt},
      {".school.example", std::nullopt},
      {"school..example", std::nullopt},
      {std::string(300, 'a'), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostNameOf(c.host), c.name) << c.host;
  }
}

TEST(ServeRules, OnlyTheServersOwnNamesAreAllowedAsHost) {
  // Bound to loopback, the server answers to localhost and ::1 besides its own address, and to the
  // public names it was given.
  const OwnHostNames loopback(boost::asio::ip::make_address("127.0.0.1"),
                              {"lexomar.school.example"});
  for (const char* host : {"127.0.0.1:8080", "localhost:8080", "LOCALHOST", "[::1]:8080",
                           "lexomar.school.example", "Lexomar.School.Example.:443"}) {
    EXPECT_TRUE(loopback.allows(host)) << host;
  }
  // Whole names are compared: an own name at the front of a longer one does not count, nor does
  // the parent domain of a public name. The empty host and "[::1" yield no name at all.
  for (const char* host : {"evil.example", "127.0.0.1.evil.example", "localhost.evil.example",
                           "school.example", "", "[::1", "10.255.255.1"}) {
    EXPECT_FALSE(loopback.allows(host)) << host;
  }
  // A server on one address of the network is not reached as localhost.
  const OwnHostNames network(boost::asio::ip::make_address("192.0.2.7"), {});
  EXPECT_TRUE(network.allows("192.0.2.7:8080"));
  EXPECT_FALSE(network.allows("localhost:8080"));
}

TEST(ServeRules, EveryPolicyForbidsFramesElsewhere) {
  EXPECT_EQ(SecurityPolicy("default-src 'none'"), "default-src 'none'; frame-ancestors 'none'");
  EXPECT_EQ(SecurityPolicy("default-src 'none'", Framing::kOwnPages),
            "default-src 'none'; frame-ancestors 'self'");
  // Starting from no headers, all four must be filled in. Reading a missing field gives an empty
  // string, so a forgotten header shows up as a failed comparison.
  boost::beast::http::fields plain;
  CompleteSafetyHeaders(plain);
  EXPECT_EQ(plain["Content-Security-Policy"], "default-src 'none'; frame-ancestors 'none'");
  EXPECT_EQ(plain["X-Frame-Options"], "DENY");
  EXPECT_EQ(plain["X-Content-Type-Options"], "nosniff");
  EXPECT_EQ(plain["Referrer-Policy"], "no-referrer");
  boost::beast::http::fields report;
  // The policy has to be set before the headers are completed: the call must keep it and choose an
  // X-Frame-Options that agrees with it, SAMEORIGIN for 'self' where the default is DENY.
  report.set("Content-Security-Policy", SecurityPolicy("style-src 'self'", Framing::kOwnPages));
  CompleteSafetyHeaders(report);
  EXPECT_EQ(report["Content-Security-Policy"], "style-src 'self'; frame-ancestors 'self'");
  EXPECT_EQ(report["X-Frame-Options"], "SAMEORIGIN");
}

TEST(ServeRules, TheListenAddressMayBeIPv6InBracketsOrAName) {
  struct Case {
    std::string listen;
    std::string address;
    unsigned short port;
  };
  // The brackets belong to the notation and are gone from the stored address. A name stays as
  // written, without being resolved at this point, and port 0 is accepted.
  const std::vector<Case> cases = {
      {"[::1]:8080", "::1", 8080},
      {"[::]:0", "::", 0},
      {"localhost:8080", "localhost", 8080},
      {"0.0.0.0:9000", "0.0.0.0", 9000},
  };
  for (const auto& c : cases) {
    const auto parsed = Serve({"--listen", c.listen});
    ASSERT_TRUE(parsed.has_value()) << c.listen;
    EXPECT_EQ(parsed->address, c.address);
    EXPECT_EQ(parsed->port, c.port);
  }
  // Without brackets "::1:8080" could be an address as a whole, so it is refused instead of being
  // split at the last colon.
  for (const char* refused : {"::1:8080", "[::1]", "[]:8080", "[::1:8080", "a b:8080"}) {
    EXPECT_FALSE(Serve({"--listen", refused}).has_value()) << refused;
  }
  const auto named =
      Serve({"--public-name", "Lexomar.School.Example", "--public-name", "192.0.2.7"});
  ASSERT_TRUE(named.has_value());
  // The option may be repeated, and the names are kept in order and in lower case, the form that
  // HostNameOf gives. The parentheses around the vector keep the macro from splitting it at the
  // comma.
  EXPECT_EQ(named->publicNames, (std::vector<std::string>{"lexomar.school.example", "192.0.2.7"}));
  // A public name is a bare host name, so a port or a path in it is refused at the start.
  for (const char* refused : {"", "school.example:80", "a/b"}) {
    EXPECT_FALSE(Serve({"--public-name", refused}).has_value()) << refused;
  }
}

}  // namespace
}  // namespace lexomar
