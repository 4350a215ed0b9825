// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/http_session.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

#include "server/class_log.h"
#include "server/http_answers.h"
#include "server/routes.h"
#include "server/safety_headers.h"
#include "server/student_page.h"
#include "server/student_socket.h"

namespace lexomar {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {
constexpr auto kLingerTime = std::chrono::seconds(2);

// Everything the student page needs is in it; it talks only to this server.
const std::string& StudentPagePolicy() {
  static const std::string policy = SecurityPolicy(
      "default-src 'none'; script-src 'unsafe-inline'; "
      "style-src 'unsafe-inline'; connect-src 'self'; img-src 'self'");
  return policy;
}

std::string ClassFullText(std::size_t maxRuns, const std::string& address) {
  return "the class is full (" + std::to_string(maxRuns) + " runs): refused " + address;
}
}  // namespace

HttpSession::HttpSession(ClassStream stream, RunRegistry& runs, TeacherDesk& desk,
                         ConnectionLimits& limits, const TrustedProxies& proxies,
                         const OwnHostNames& hosts, std::shared_ptr<void> slot,
                         std::chrono::seconds requestTime)
    : stream_(std::move(stream)),
      runs_(runs),
      desk_(desk),
      limits_(limits),
      proxies_(proxies),
      hosts_(hosts),
      slot_(std::move(slot)),
      requestTime_(requestTime),
      scheme_(stream_.secure() ? "https" : "http"),
      answerWait_(stream_.get_executor()) {
  // A frame goes out at once, whole: without this the last part of it would wait for the
  // acknowledgement of the part before it, which a client may hold back for tens of milliseconds.
  beast::error_code ignored;
  stream_.next_layer().socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
  beast::error_code error;
  const auto peer = stream_.next_layer().socket().remote_endpoint(error);
  if (!error) {
    peer_ = Unmapped(peer.address());
    address_ = peer_.to_string();
  }
}

void HttpSession::start() {
  stream_.next_layer().expires_after(requestTime_);
  // A TLS handshake that fails (a plain HTTP request, say) gets nothing: the connection closes.
  stream_.asyncHandshake([self = shared_from_this()](const beast::error_code& error) {
    if (!error) self->readRequest();
  });
}

std::shared_ptr<void> HttpSession::slots() const {
  if (!forwardedSlot_) return slot_;
  return std::make_shared<std::array<std::shared_ptr<void>, 2>>(
      std::array<std::shared_ptr<void>, 2>{slot_, forwardedSlot_});
}

bool HttpSession::takeOrigin(const http::request<http::empty_body>& request) {
  const auto origin = OriginOfRequest(proxies_, peer_, stream_.secure() ? "https" : "http",
                                      request[http::field::host], request["X-Forwarded-For"],
                                      request["X-Forwarded-Proto"], request["X-Forwarded-Host"]);
  if (!origin) {
    runs_.log().always("a bad X-Forwarded header from the trusted proxy " + peer_.to_string());
    send(PlainAnswer(http::status::bad_request, request.version()), false);
    return false;
  }
  address_ = origin->address;
  scheme_ = origin->scheme;
  host_ = origin->host;
  if (origin->viaProxy) {
    // Each request on a proxy's connection may be another student's.
    forwardedSlot_.reset();
    forwardedSlot_ = limits_.takeForwarded(address_);
    if (!forwardedSlot_) {
      runs_.log().refusal(Refusal::kConnectionLimit,
                          "refused a request from " + address_ + " through the proxy " +
                              peer_.to_string() + ": at the limit of " +
                              std::to_string(limits_.perAddress()) + " from one address");
      send(PlainAnswer(http::status::too_many_requests, request.version()), false);
      return false;
    }
  }
  return true;
}

void HttpSession::readRequest() {
  parser_.emplace();
  parser_->header_limit(kLargestRequestHeaderBytes);
  stream_.next_layer().expires_after(requestTime_);
  http::async_read(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (error == http::error::header_limit) {
          self->send(PlainAnswer(http::status::request_header_fields_too_large, 11), false);
        } else if (error == http::error::end_of_stream || error == beast::error::timeout ||
                   error == boost::asio::error::operation_aborted || ClosedByPeer(error)) {
          return;  // the peer went away or stalled: nothing to answer
        } else if (error) {
          self->send(PlainAnswer(http::status::bad_request, 11), false);
        } else {
          self->answer(self->parser_->get());
        }
      });
}

void HttpSession::answer(const http::request<http::empty_body>& request) {
  head_ = request.method() == http::verb::head;
  // HTTP/1.1 asks for exactly one Host.
  if (request.version() >= 11 && request.count(http::field::host) != 1) {
    send(PlainAnswer(http::status::bad_request, request.version()), false);
    return;
  }
  if (!takeOrigin(request)) return;
  // A name the server does not go by is another site's, whatever its DNS says: a page there
  // must not open runs or reach the teacher's pages.
  if (!host_.empty() && !hosts_.allows(host_)) {
    send(PlainAnswer(http::status::misdirected_request, request.version()), false);
    return;
  }
  const bool upgrade = beast::websocket::is_upgrade(request);
  // HEAD is answered as GET is, without the body.
  const bool isGet = request.method() == http::verb::get || head_;
  if (const auto teacher = ChooseTeacherRoute(request.target(), isGet,
                                              request.method() == http::verb::post, upgrade)) {
    answerTeacher(request, *teacher);
    return;
  }
  const auto choice = ChooseRoute(request.target(), isGet, upgrade);
  switch (choice.route) {
    case Route::kStudentPage:
      if (runs_.full()) {
        runs_.log().refusal(Refusal::kClassFull, ClassFullText(runs_.maxRuns(), address_));
        send(Answer(http::status::service_unavailable, ClassFullPage(), kHtmlType,
                    StudentPagePolicy(), request.version()),
             false);
      } else {
        send(Answer(http::status::ok, StudentPage(), kHtmlType, StudentPagePolicy(),
                    request.version()),
             request.keep_alive());
      }
      return;
    case Route::kSession:
      openSession(request, choice.resumeId);
      return;
    case Route::kMethodNotAllowed:
      send(PlainAnswer(http::status::method_not_allowed, request.version()), false);
      return;
    case Route::kNotFound:
      send(PlainAnswer(http::status::not_found, request.version()), request.keep_alive());
      return;
  }
}

void HttpSession::openSession(const http::request<http::empty_body>& request,
                              const std::optional<std::string>& resumeId) {
  // Only a page of this server may open a session: a page elsewhere must not type at a run.
  if (!OriginIsOwn(request[http::field::origin], host_, scheme_)) {
    runs_.log().refusal(Refusal::kForeignOrigin,
                        "refused a session from " + address_ + ": a page of another site");
    send(PlainAnswer(http::status::forbidden, request.version()), false);
    return;
  }
  const bool resumable = resumeId && runs_.find(*resumeId);
  if (!resumable && runs_.full()) {
    runs_.log().refusal(Refusal::kClassFull, ClassFullText(runs_.maxRuns(), address_));
    send(Answer(http::status::service_unavailable, ClassFullPage(), kHtmlType, StudentPagePolicy(),
                request.version()),
         false);
    return;
  }
  const auto socket =
      std::make_shared<StudentSocket>(std::move(stream_), runs_, resumeId, address_);
  socket->holdSlot(slots());
  socket->accept(request);
}

void HttpSession::send(Response response, bool keepAlive) {
  CompleteSafetyHeaders(response);
  response.keep_alive(keepAlive);
  if (head_) {
    // The header says what a GET would get; no body follows it.
    const std::size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  auto shared = std::make_shared<Response>(std::move(response));
  http::async_write(
      stream_, *shared,
      [self = shared_from_this(), shared, keepAlive](const beast::error_code& error, std::size_t) {
        if (!error && keepAlive) {
          self->readRequest();
          return;
        }
        self->closeGently();
      });
}

void HttpSession::sendAfter(Response response, std::chrono::seconds wait) {
  answerWait_.expires_after(wait);
  answerWait_.async_wait([self = shared_from_this(),
                          response = std::move(response)](const beast::error_code& error) mutable {
    if (!error) self->send(std::move(response), false);
  });
}

void HttpSession::closeGently() {
  stream_.next_layer().expires_after(kLingerTime);
  stream_.asyncShutdown([self = shared_from_this()](const beast::error_code&) { self->drain(); });
}

void HttpSession::drain() {
  // What the peer still sends is read and dropped for a moment, so that closing with unread
  // bytes does not reset the connection before the peer has read the answer.
  stream_.next_layer().async_read_some(
      boost::asio::buffer(discard_),
      [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (!error) self->drain();
      });
}

}  // namespace lexomar
