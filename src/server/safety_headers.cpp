// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/safety_headers.h"

namespace lexomar {

namespace http = boost::beast::http;

namespace {
// Keeps the two framing headers of an answer in step. SecurityPolicy ends each policy with one of
// these directives, and CompleteSafetyHeaders searches the answer's policy for the first of them
// to choose X-Frame-Options.
constexpr std::string_view kOwnFrames = "frame-ancestors 'self'";
constexpr std::string_view kNoFrames = "frame-ancestors 'none'";
}  // namespace

std::string SecurityPolicy(std::string_view sources, Framing framing) {
  std::string policy(sources);
  if (!policy.empty()) policy += "; ";
  policy += framing == Framing::kOwnPages ? kOwnFrames : kNoFrames;
  return policy;
}

void CompleteSafetyHeaders(http::fields& fields) {
  fields.set("X-Content-Type-Options", "nosniff");
  fields.set("Referrer-Policy", "no-referrer");
  const auto policy = fields.find(std::string_view("Content-Security-Policy"));
  // Settled before the default goes in: an answer without a policy counts as framed by nobody, as
  // the default then says.
  const bool ownFrames =
      policy != fields.end() && policy->value().find(kOwnFrames) != std::string_view::npos;
  if (policy == fields.end()) {
    fields.set("Content-Security-Policy", SecurityPolicy("default-src 'none'"));
  }
  // For browsers that do not know frame-ancestors.
  fields.set("X-Frame-Options", ownFrames ? "SAMEORIGIN" : "DENY");
}

}  // namespace lexomar
