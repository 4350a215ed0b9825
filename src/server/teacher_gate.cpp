// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_gate.h"

#include "server/teacher_token.h"

namespace lexomar {

namespace {
// Past this many addresses with wrong tries, the old ones are forgotten at once.
constexpr std::size_t kAddressesKept = 4096;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

std::string_view TeacherTokenOf(std::string_view header, std::string_view cookies) {
  if (!header.empty()) return Trimmed(header);
  while (!cookies.empty()) {
    const auto end = cookies.find(';');
    const std::string_view pair = Trimmed(cookies.substr(0, end));
    cookies = end == std::string_view::npos ? std::string_view{} : cookies.substr(end + 1);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    if (Trimmed(pair.substr(0, equals)) == kTeacherCookie) return Trimmed(pair.substr(equals + 1));
  }
  return {};
}

void TeacherGate::forgetOld(Clock::time_point now) {
  for (auto it = tries_.begin(); it != tries_.end();) {
    auto& wrong = it->second.wrong;
    while (!wrong.empty() && now - wrong.front() >= kTeacherTryWindow) wrong.pop_front();
    if (wrong.empty() && it->second.waitUntil <= now) {
      it = tries_.erase(it);
    } else {
      ++it;
    }
  }
}

TeacherGate::Verdict TeacherGate::check(const std::string& address, std::string_view given,
                                        Clock::time_point now) {
  if (const auto found = tries_.find(address);
      found != tries_.end() && found->second.waitUntil > now) {
    // While an address waits even the right token is turned away: trying on must not tell.
    const auto left = std::chrono::ceil<std::chrono::seconds>(found->second.waitUntil - now);
    return {Answer::kWaiting, left};
  }
  if (!given.empty() && SameToken(given, token_)) return {Answer::kOpen, {}};
  // A request without any token is a visit, not a try.
  if (given.empty()) return {Answer::kRefused, {}};
  if (tries_.size() >= kAddressesKept) forgetOld(now);
  Tries& tries = tries_[address];
  while (!tries.wrong.empty() && now - tries.wrong.front() >= kTeacherTryWindow) {
    tries.wrong.pop_front();
  }
  tries.wrong.push_back(now);
  if (tries.wrong.size() >= kWrongTriesAllowed) {
    tries.wrong.clear();
    tries.waitUntil = now + kTeacherTryWindow;
  }
  return {Answer::kRefused, {}};
}

}  // namespace lexomar
