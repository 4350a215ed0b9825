// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the HTTP session, the student's and the teacher's alike: each says what it
// is, is never stored by a cache, and carries its own Content-Security-Policy (the rest of the
// safety headers every answer gets as it goes out).
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>
#include <string_view>

namespace lexomar {

using HttpAnswer = boost::beast::http::response<boost::beast::http::string_body>;

inline constexpr std::string_view kHtmlType = "text/html; charset=utf-8";

// `body` of the media `type` under `policy` (made by SecurityPolicy), for a request of HTTP
// `version`.
HttpAnswer Answer(boost::beast::http::status status, std::string body, std::string_view type,
                  std::string_view policy, unsigned version);
// The status's own words as plain text, allowed nothing.
HttpAnswer PlainAnswer(boost::beast::http::status status, unsigned version);

}  // namespace lexomar
