// SPDX-License-Identifier: GPL-3.0-or-later
// The headers every answer of the server carries, pages, errors, 204 and the WebSocket's own
// alike: the browser takes no answer for another type than it says, sends no address of the
// server's pages to another site, and shows none of them inside another site's page.
#pragma once

#include <boost/beast/http/fields.hpp>
#include <string>
#include <string_view>

namespace lexomar {

// Who may show an answer in a frame.
enum class Framing {
  kNobody,    // no page at all
  kOwnPages,  // only this server's own pages (the class report in the teacher's page)
};

// The Content-Security-Policy of `sources` (the answer's own directives, as
// "default-src 'none'") with the frame-ancestors of `framing`.
std::string SecurityPolicy(std::string_view sources, Framing framing = Framing::kNobody);

// Adds the safety headers to an answer: its policy stays if it has one (made by
// SecurityPolicy), else it gets the strictest; X-Frame-Options follows the policy's framing.
void CompleteSafetyHeaders(boost::beast::http::fields& fields);

}  // namespace lexomar
