// SPDX-License-Identifier: GPL-3.0-or-later
// One connection of the class, plain TCP or TLS over it, as one stream type: the HTTP session
// and the two WebSockets are written once for both. Each read and write is handed on through a
// type-erased handler, so that the TLS layer's operations are compiled once, in class_stream.cpp,
// and not again for every operation of HTTP and of the WebSocket above it.
#pragma once

#include <array>
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <cstddef>
#include <memory>

namespace boost::asio::ssl {
class context;
}  // namespace boost::asio::ssl

namespace lexomar {

// At most this many buffers of a sequence go in one read or write; the rest wait for the next
// (a read or write of some bytes may always take fewer than it was offered).
inline constexpr std::size_t kBuffersAtOnce = 16;

// The first buffers of a sequence, a sequence of its own of one type.
template <class Buffer>
class FirstBuffers {
 public:
  template <class Sequence>
  explicit FirstBuffers(const Sequence& sequence) {
    for (auto at = boost::asio::buffer_sequence_begin(sequence);
         at != boost::asio::buffer_sequence_end(sequence) && count_ < kBuffersAtOnce; ++at) {
      const Buffer buffer(*at);
      if (buffer.size() > 0) buffers_[count_++] = buffer;
    }
  }
  const Buffer* begin() const { return buffers_.data(); }
  const Buffer* end() const { return buffers_.data() + count_; }

 private:
  std::array<Buffer, kBuffersAtOnce> buffers_{};
  std::size_t count_ = 0;
};

// A handler of one of the connection's operations, of one type whatever it was: it keeps the
// executor it is to run on (the connection's, or one it was bound to).
template <class Signature>
using ErasedHandler = boost::asio::executor_binder<boost::asio::any_completion_handler<Signature>,
                                                   boost::asio::any_io_executor>;
using ReadHandler = ErasedHandler<void(boost::system::error_code, std::size_t)>;
using DoneHandler = ErasedHandler<void(boost::system::error_code)>;

template <class Signature, class Handler>
ErasedHandler<Signature> Erased(Handler&& handler, const boost::asio::any_io_executor& fallback) {
  boost::asio::any_io_executor executor = boost::asio::get_associated_executor(handler, fallback);
  return boost::asio::bind_executor(
      std::move(executor),
      boost::asio::any_completion_handler<Signature>(std::forward<Handler>(handler)));
}

// Which side of the TLS handshake a connection takes: the server's own connections the
// server's, a test's client the client's.
enum class TlsSide { kServer, kClient };

class ClassStream {
 public:
  using executor_type = boost::beast::tcp_stream::executor_type;
  using next_layer_type = boost::beast::tcp_stream;

  // A plain connection.
  explicit ClassStream(boost::asio::ip::tcp::socket socket);
  // A TLS connection with the certificate of `tls`, which it keeps for as long as it is open
  // (a plain one if `tls` is none).
  ClassStream(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls,
              TlsSide side = TlsSide::kServer);
  ClassStream(ClassStream&&) noexcept;
  ClassStream& operator=(ClassStream&&) noexcept;
  ~ClassStream();

  bool secure() const;
  executor_type get_executor() noexcept { return next_layer().get_executor(); }
  // The TCP connection beneath, with its timeouts.
  boost::beast::tcp_stream& next_layer() noexcept;

  // The TLS handshake; a plain connection is done at once.
  template <class Handler>
  void asyncHandshake(Handler&& handler) {
    handshake(
        Erased<void(boost::system::error_code)>(std::forward<Handler>(handler), get_executor()));
  }
  // Ends the connection's writing: TLS says so to the peer, TCP shuts its sending side.
  template <class Handler>
  void asyncShutdown(Handler&& handler) {
    shutdown(
        Erased<void(boost::system::error_code)>(std::forward<Handler>(handler), get_executor()));
  }

  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const FirstBuffers<boost::asio::mutable_buffer>& first) {
          readSome(first, Erased<void(boost::system::error_code, std::size_t)>(std::move(handler),
                                                                               get_executor()));
        },
        token, FirstBuffers<boost::asio::mutable_buffer>(buffers));
  }
  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const FirstBuffers<boost::asio::const_buffer>& first) {
          writeSome(first, Erased<void(boost::system::error_code, std::size_t)>(std::move(handler),
                                                                                get_executor()));
        },
        token, FirstBuffers<boost::asio::const_buffer>(buffers));
  }

  // The end of a WebSocket's connection, as the library asks for it.
  void teardown(boost::beast::role_type role, boost::system::error_code& error);
  void asyncTeardown(boost::beast::role_type role, DoneHandler handler);

 private:
  void handshake(DoneHandler handler);
  void shutdown(DoneHandler handler);
  void readSome(const FirstBuffers<boost::asio::mutable_buffer>& buffers, ReadHandler handler);
  void writeSome(const FirstBuffers<boost::asio::const_buffer>& buffers, ReadHandler handler);

  struct Layers;  // the TCP stream, or the TLS stream over it
  std::unique_ptr<Layers> layers_;
};

// Whether `error` says only that the peer closed the connection: at its end, without TLS's
// closing message, or with a reset.
bool ClosedByPeer(const boost::system::error_code& error);

// Found by the WebSocket library for its closing handshake.
void teardown(boost::beast::role_type role, ClassStream& stream, boost::system::error_code& error);
template <class Handler>
void async_teardown(boost::beast::role_type role, ClassStream& stream, Handler&& handler) {
  stream.asyncTeardown(role, Erased<void(boost::system::error_code)>(std::forward<Handler>(handler),
                                                                     stream.get_executor()));
}

}  // namespace lexomar
