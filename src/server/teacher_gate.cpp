// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_gate.h"

#include "server/teacher_token.h"

namespace lexomar {

namespace {
// Picks one cookie out of a Cookie header and judges a request by its token or cookie, counting
// wrong tokens for each address. Two members must change together: tries_ maps an address to its
// recent wrong times and to its node in byAge_, whose order decides which address is forgotten
// first. check never sleeps itself; it only returns the wait in its Verdict.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

std::string_view CookieOf(std::string_view cookies, std::string_view name) {
  // With "a=1; b=2" and the name b, the first round cuts off "a=1" and the second returns "2". The
  // result points into cookies, so it lasts only as long as that text.
  while (!cookies.empty()) {
    const auto end = cookies.find(';');
    const std::string_view pair = Trimmed(cookies.substr(0, end));
    cookies = end == std::string_view::npos ? std::string_view{} : cookies.substr(end + 1);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    if (Trimmed(pair.substr(0, equals)) == name) return Trimmed(pair.substr(equals + 1));
  }
  return {};
}

TeacherGate::TeacherGate(std::string token, std::string cookieValue, unsigned short port)
    : token_(std::move(token)),
      cookieValue_(std::move(cookieValue)),
      cookieName_(std::string(kTeacherCookie) + "_" + std::to_string(port)) {}

TeacherGate::Verdict TeacherGate::check(const std::string& address, std::string_view header,
                                        std::string_view cookie, Clock::time_point now) {
  header = Trimmed(header);
  if (header.empty()) {
    // Only a cookie, or nothing: never a try. A cookie this server did not give is as none.
    const bool own = !cookie.empty() && SameToken(cookie, cookieValue_);
    return {own ? Answer::kOpen : Answer::kRefused, {}, false};
  }
  // Tested before any count is looked at, so the right token gets no wait; it does not clear the
  // address's earlier wrong tries either.
  if (SameToken(header, token_)) return {Answer::kOpen, {}, false};

  auto found = tries_.find(address);
  if (found == tries_.end()) {
    if (tries_.size() >= kAddressesKept) {
      // The map entry goes first, since its key is read from the list node that pop_front
      // destroys.
      tries_.erase(byAge_.front());
      byAge_.pop_front();
    }
    byAge_.push_back(address);
    found = tries_.emplace(address, Tries{{}, std::prev(byAge_.end())}).first;
  } else {
    // splice moves the node without copying it, so the iterator kept in age stays valid.
    byAge_.splice(byAge_.end(), byAge_, found->second.age);  // now the latest to try
  }
  auto& wrong = found->second.wrong;
  while (!wrong.empty() && now - wrong.front() >= kTeacherTryWindow) wrong.pop_front();
  // Wrong tries 1 to 10 within 60 seconds get no wait. The 11th finds ten times kept, drops the
  // oldest, adds its own and waits 1 second, so the deque never grows past ten.
  const bool slowed = wrong.size() >= kWrongTriesAllowed;
  if (slowed) wrong.pop_front();  // the allowed ones before it are all that needs keeping
  wrong.push_back(now);
  return {Answer::kRefused, slowed ? kWrongTryWait : std::chrono::seconds{0}, true};
}

}  // namespace lexomar
