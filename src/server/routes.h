// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the server's few answers a request gets. Only the student page and the session's
// WebSocket are served; any other path is not found, whatever it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexomar {

enum class Route {
  kStudentPage,       // GET /
  kSession,           // the WebSocket at /session, or /session?resume=ID
  kNotFound,          // any other path
  kMethodNotAllowed,  // a known path, asked for in another way
};

struct RouteChoice {
  Route route = Route::kNotFound;
  std::optional<std::string> resumeId;  // kSession: the run to take up again
};

// `target` is the request line's target as sent; `isGet` whether the method is GET; `upgrade`
// whether the request asks for a WebSocket.
RouteChoice ChooseRoute(std::string_view target, bool isGet, bool upgrade);

// True if a WebSocket request with this Origin comes from a page of this server, reached under
// the name in its Host header (or the name a trusted proxy was reached under) with `scheme`.
bool OriginIsOwn(std::string_view origin, std::string_view host, std::string_view scheme = "http");

}  // namespace lexomar
