// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP connection: reads requests under the limits, answers them with the student page, a
// refusal or "not found", and hands a WebSocket request for a session on to its run.
#pragma once

#include <array>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "server/class_stream.h"
#include "server/connection_limits.h"
#include "server/host_names.h"
#include "server/run_registry.h"
#include "server/teacher_desk.h"
#include "server/teacher_routes.h"
#include "server/trusted_proxies.h"

namespace lexomar {

// Request headers longer than this are refused with 431.
inline constexpr std::size_t kLargestRequestHeaderBytes = 8 * 1024;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // `slot` is the connection's place under the limits, held for as long as it is open. A
  // request (and a TLS handshake) must come whole within `requestTime`; a connection that
  // stalls half way is dropped.
  HttpSession(ClassStream stream, RunRegistry& runs, TeacherDesk& desk, ConnectionLimits& limits,
              const TrustedProxies& proxies, const OwnHostNames& hosts, std::shared_ptr<void> slot,
              std::chrono::seconds requestTime);
  void start();

 private:
  using Response = boost::beast::http::response<boost::beast::http::string_body>;

  void readRequest();
  void answer(const boost::beast::http::request<boost::beast::http::empty_body>& request);
  void openSession(const boost::beast::http::request<boost::beast::http::empty_body>& request,
                   const std::optional<std::string>& resumeId);
  // The requests under /teacher (in http_session_teacher.cpp).
  void answerTeacher(const boost::beast::http::request<boost::beast::http::empty_body>& request,
                     const TeacherRouteChoice& choice);
  // Sends `response` (only its header for a HEAD request); reads the next request afterwards if
  // `keepAlive`.
  void send(Response response, bool keepAlive);
  // Sends `response` after `wait`, then closes.
  void sendAfter(Response response, std::chrono::seconds wait);
  void closeGently();
  // Reads and drops what the peer still sends, for a moment.
  void drain();

  ClassStream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
  RunRegistry& runs_;
  TeacherDesk& desk_;
  // The connection's places under the limits: its own, and for a trusted proxy's connection the
  // place of the student its request is for. Both go with the connection to a WebSocket.
  std::shared_ptr<void> slots() const;
  // Who sent `request`; false, with the answer sent, when a trusted proxy's headers are bad or
  // the student it forwards is at the limit of connections.
  bool takeOrigin(const boost::beast::http::request<boost::beast::http::empty_body>& request);

  ConnectionLimits& limits_;
  const TrustedProxies& proxies_;
  const OwnHostNames& hosts_;
  std::shared_ptr<void> slot_;
  std::shared_ptr<void> forwardedSlot_;
  boost::asio::ip::address peer_;
  std::chrono::seconds requestTime_;
  std::string address_;  // the student's or the teacher's address, for the limits and the log
  std::string scheme_;   // and the scheme and host its browser asked for
  std::string host_;
  bool head_ = false;  // the request in hand is a HEAD
  std::array<char, 4096> discard_{};
  boost::asio::steady_timer answerWait_;
};

}  // namespace lexomar
