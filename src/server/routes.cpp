// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/routes.h"

#include <algorithm>

namespace lexomar {

namespace {
// Matches the target's text exactly, with nothing decoded or trimmed: "/session/" and "/?a=1" are
// both not found. HttpSession calls ChooseRoute first and, for a session, OriginIsOwn before it
// gives its stream away.
constexpr std::string_view kResumeQuery = "/session?resume=";
// A session id as the registry makes them: a UUID in its text form.
constexpr std::size_t kSessionIdLength = 36;

bool LooksLikeSessionId(std::string_view text) {
  if (text.size() != kSessionIdLength) return false;
  // Only lower-case hex digits and dashes pass, wherever the dashes stand; whether such a run
  // exists is for RunRegistry::find to say.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
  });
}
}  // namespace

RouteChoice ChooseRoute(std::string_view target, bool isGet, bool upgrade) {
  if (target == "/") {
    if (!isGet || upgrade) return {Route::kMethodNotAllowed, std::nullopt};
    return {Route::kStudentPage, std::nullopt};
  }
  std::optional<std::string> resumeId;
  if (target.starts_with(kResumeQuery)) {
    const std::string_view id = target.substr(kResumeQuery.size());
    if (!LooksLikeSessionId(id)) return {Route::kNotFound, std::nullopt};
    resumeId = std::string(id);
  } else if (target != "/session") {
    return {Route::kNotFound, std::nullopt};
  }
  // The path is judged before the method, so a POST with a malformed id is not found rather than
  // not allowed.
  if (!isGet || !upgrade) return {Route::kMethodNotAllowed, std::nullopt};
  return {Route::kSession, std::move(resumeId)};
}

bool OriginIsOwn(std::string_view origin, std::string_view host, std::string_view scheme) {
  const std::string prefix = std::string(scheme) + "://";
  return !host.empty() && origin.size() == prefix.size() + host.size() &&
         origin.starts_with(prefix) && origin.substr(prefix.size()) == host;
}

}  // namespace lexomar
