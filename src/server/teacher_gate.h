// SPDX-License-Identifier: GPL-3.0-or-later
// Who may open the teacher's pages: a request that carries the teacher's token, or the cookie
// this server gave for it. An address that gives wrong tokens too often in a minute gets each
// further answer only after a wait, so that the token cannot be guessed by trying; the right
// token is never turned away, whoever guessed before it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>

namespace lexomar {

// The header a page's script sends the token in.
inline constexpr std::string_view kTeacherHeader = "X-Lexomar-Teacher";
// The cookie's name begins so; the port follows, so that servers on one host keep apart.
inline constexpr std::string_view kTeacherCookie = "lexomar_teacher";

// Wrong tries one address may make within kTeacherTryWindow; each one past them is answered
// only after kWrongTryWait.
inline constexpr std::size_t kWrongTriesAllowed = 10;
inline constexpr std::chrono::seconds kTeacherTryWindow{60};
inline constexpr std::chrono::seconds kWrongTryWait{1};
// The addresses whose wrong tries are kept; past them the one that tried longest ago goes.
inline constexpr std::size_t kAddressesKept = 4096;

// The value of the cookie `name` in a Cookie header; empty if there is none.
std::string_view CookieOf(std::string_view cookies, std::string_view name);

class TeacherGate {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Answer {
    kOpen,     // the teacher's token, or this server's cookie
    kRefused,  // none, a wrong token or a cookie this server did not give: 403
  };
  struct Verdict {
    Answer answer = Answer::kRefused;
    // How long the answer waits: past kWrongTriesAllowed wrong tries of its address.
    std::chrono::seconds wait{0};
    bool wrongTry = false;  // a wrong token, counted against its address
  };

  // `token` is the teacher's; `cookieValue` what the cookie holds once the teacher has signed
  // in (random, made at each start, so that a cookie of an earlier start is simply not this
  // server's); `port` names the cookie.
  TeacherGate(std::string token, std::string cookieValue, unsigned short port);

  const std::string& token() const { return token_; }
  const std::string& cookieName() const { return cookieName_; }
  const std::string& cookieValue() const { return cookieValue_; }
  // The verdict on a request from `address` with this header's token and this cookie's value
  // (either empty: none). A wrong cookie is not a try: it is another server's, or an earlier
  // start's, and the page shows the sign-in.
  Verdict check(const std::string& address, std::string_view header, std::string_view cookie,
                Clock::time_point now);
  std::size_t addressesKept() const { return tries_.size(); }

 private:
  struct Tries {
    std::deque<Clock::time_point> wrong;  // within the window, oldest first, at most the allowed
    std::list<std::string>::iterator age;  // its place in byAge_
  };

  std::string token_;
  std::string cookieValue_;
  std::string cookieName_;
  std::map<std::string, Tries, std::less<>> tries_;
  std::list<std::string> byAge_;  // the addresses, the one that tried longest ago first
};

}  // namespace lexomar
