// SPDX-License-Identifier: GPL-3.0-or-later
// Who may open the teacher's pages: a request that carries the teacher's token. An address that
// gives a wrong token too often in a minute is made to wait, so that the token cannot be guessed
// by trying.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace lexomar {

// The header a page's script sends the token in, and the cookie the server sets with it.
inline constexpr std::string_view kTeacherHeader = "X-Lexomar-Teacher";
inline constexpr std::string_view kTeacherCookie = "lexomar_teacher";

// Wrong tries one address may make within kTeacherTryWindow; the next ones wait.
inline constexpr std::size_t kWrongTriesAllowed = 10;
inline constexpr std::chrono::seconds kTeacherTryWindow{60};

// The token a request carries: the header's value, else the cookie's; empty if neither.
std::string_view TeacherTokenOf(std::string_view header, std::string_view cookies);

class TeacherGate {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Answer {
    kOpen,     // the teacher's token
    kRefused,  // none, or a wrong one: 403
    kWaiting,  // too many wrong tries from this address: 429
  };
  struct Verdict {
    Answer answer = Answer::kRefused;
    std::chrono::seconds retryAfter{0};  // kWaiting: how long the address still waits
  };

  explicit TeacherGate(std::string token) : token_(std::move(token)) {}

  const std::string& token() const { return token_; }
  // The verdict on a request from `address` that carries `given` (empty: none).
  Verdict check(const std::string& address, std::string_view given, Clock::time_point now);

 private:
  struct Tries {
    std::deque<Clock::time_point> wrong;  // within the window, oldest first
    Clock::time_point waitUntil{};
  };
  // Forgets the addresses that have nothing left in the window.
  void forgetOld(Clock::time_point now);

  std::string token_;
  std::map<std::string, Tries, std::less<>> tries_;
};

}  // namespace lexomar
