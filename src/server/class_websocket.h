// SPDX-License-Identifier: GPL-3.0-or-later
// The WebSocket of a student's or the teacher's page, set up once for both: the library's own
// timeouts (a handshake that stalls, a peer that answers no ping for 30 s), the largest message
// the page may send, and the safety headers on the handshake's answer. Its operations take
// type-erased handlers, so that the WebSocket's templates are compiled once, in
// class_websocket.cpp.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstddef>
#include <memory>

#include "server/class_stream.h"

namespace lexomar {

struct WebSocketWays {
  std::size_t largestMessageBytes = 0;
  // permessage-deflate for a client that offers it.
  bool compressed = false;
};

class ClassWebSocket {
 public:
  explicit ClassWebSocket(ClassStream stream);
  ~ClassWebSocket();
  ClassWebSocket(const ClassWebSocket&) = delete;
  ClassWebSocket& operator=(const ClassWebSocket&) = delete;

  // Completes the handshake of `request`; a handshake the library refuses (no key, another
  // version) it answers itself, and `handler` gets the error.
  template <class Handler>
  void asyncAccept(const boost::beast::http::request<boost::beast::http::empty_body>& request,
                   WebSocketWays ways, Handler&& handler) {
    accept(request, ways,
           Erased<void(boost::system::error_code)>(std::forward<Handler>(handler), executor()));
  }
  // One whole message into `buffer`.
  template <class Handler>
  void asyncRead(boost::beast::flat_buffer& buffer, Handler&& handler) {
    read(buffer, Erased<void(boost::system::error_code, std::size_t)>(
                     std::forward<Handler>(handler), executor()));
  }
  // Whether the message read last was text.
  bool gotText() const;
  // One message, text or binary; `bytes` must stay until the handler is called.
  template <class Handler>
  void asyncWrite(bool binary, boost::asio::const_buffer bytes, Handler&& handler) {
    write(binary, bytes,
          Erased<void(boost::system::error_code, std::size_t)>(std::forward<Handler>(handler),
                                                               executor()));
  }
  template <class Handler>
  void asyncClose(const boost::beast::websocket::close_reason& reason, Handler&& handler) {
    close(reason,
          Erased<void(boost::system::error_code)>(std::forward<Handler>(handler), executor()));
  }
  // Drops the connection at once, with no closing handshake.
  void drop();

 private:
  boost::asio::any_io_executor executor() const { return executor_; }
  void accept(const boost::beast::http::request<boost::beast::http::empty_body>& request,
              WebSocketWays ways, DoneHandler handler);
  void read(boost::beast::flat_buffer& buffer, ReadHandler handler);
  void write(bool binary, boost::asio::const_buffer bytes, ReadHandler handler);
  void close(const boost::beast::websocket::close_reason& reason, DoneHandler handler);

  boost::asio::any_io_executor executor_;
  struct Socket;  // the library's WebSocket over the connection
  std::unique_ptr<Socket> socket_;
};

}  // namespace lexomar
