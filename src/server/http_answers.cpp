// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/http_answers.h"

#include "server/safety_headers.h"

namespace lexomar {

namespace http = boost::beast::http;

// Builds a whole answer in memory: headers first, then the body, and prepare_payload last because
// it works out Content-Length from the body in place. PlainAnswer goes through the same steps, so
// a 404 carries "Not Found" and a newline as its body.
HttpAnswer Answer(http::status status, std::string body, std::string_view type,
                  std::string_view policy, unsigned version) {
  HttpAnswer answer{status, version};
  answer.set(http::field::server, "lexomar");
  answer.set(http::field::content_type, type);
  answer.set(http::field::cache_control, "no-store");
  answer.set("Content-Security-Policy", policy);
  answer.body() = std::move(body);
  answer.prepare_payload();
  return answer;
}

HttpAnswer PlainAnswer(http::status status, unsigned version) {
  return Answer(status, std::string(http::obsolete_reason(status)) + "\n",
                "text/plain; charset=utf-8", SecurityPolicy("default-src 'none'"), version);
}

}  // namespace lexomar
