// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/delay_proxy.h"

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace lexomar::test {

namespace {

namespace asio = boost::asio;
using asio::awaitable;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// One direction of one connection: the bytes read and not yet handed on, each with the time
// it may go.
struct Leg {
  // Read and Write share the leg. Both timers run on the connection's executor, whose single
  // thread lets them use the queue without a lock.
  explicit Leg(const asio::any_io_executor& executor) : wake(executor), due(executor) {}
  std::deque<std::pair<Clock::time_point, std::string>> held;
  asio::steady_timer wake;  // the writer sleeps on it while nothing is held
  asio::steady_timer due;
  bool ended = false;
};

// Reading never waits for the delay, so chunks overlap in flight: with 50 ms, chunks read at 0 and
// 10 ms fall due at 50 and 60. One fixed delay also keeps the queue in order of due time.
awaitable<void> Read(std::shared_ptr<tcp::socket> from, std::shared_ptr<Leg> leg,
                     std::chrono::milliseconds delay) {
  std::array<char, 16384> buffer;
  for (;;) {
    boost::system::error_code error;
    const std::size_t size = co_await from->async_read_some(
        asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
    if (error) break;
    leg->held.emplace_back(Clock::now() + delay, std::string(buffer.data(), size));
    // Cancelling ends the writer's sleep. If it is not asleep, nothing is lost, since it checks
    // the queue before sleeping.
    leg->wake.cancel();
  }
  leg->ended = true;
  leg->wake.cancel();
}

awaitable<void> Write(std::shared_ptr<tcp::socket> to, std::shared_ptr<Leg> leg,
                      std::atomic<std::uint64_t>& count) {
  boost::system::error_code ignored;
  for (;;) {
    if (leg->held.empty()) {
      // The end counts only once the queue is empty, so bytes read before the close are still
      // delivered.
      if (leg->ended) break;
      // This wait never runs out by itself; only a cancel from Read ends it.
      leg->wake.expires_at(Clock::time_point::max());
      co_await leg->wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
      continue;
    }
    leg->due.expires_at(leg->held.front().first);
    co_await leg->due.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    // The local string keeps the bytes alive until the asynchronous write completes.
    const std::string bytes = std::move(leg->held.front().second);
    leg->held.pop_front();
    boost::system::error_code error;
    co_await asio::async_write(*to, asio::buffer(bytes),
                               asio::redirect_error(asio::use_awaitable, error));
    if (error) {
      // The opposite leg reads from this same socket, so closing it also ends that read and winds
      // up the other direction.
      to->close(ignored);
      co_return;
    }
    count += bytes.size();
  }
  // Only the sending side is shut, so the opposite direction can still finish.
  to->shutdown(tcp::socket::shutdown_send, ignored);
}

awaitable<void> Accept(tcp::acceptor& acceptor, tcp::endpoint target,
                       std::chrono::milliseconds delay, std::atomic<std::uint64_t>& toClient,
                       std::atomic<std::uint64_t>& toServer) {
  for (;;) {
    boost::system::error_code error;
    auto client = std::make_shared<tcp::socket>(
        co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error)));
    if (error) co_return;
    auto server = std::make_shared<tcp::socket>(acceptor.get_executor());
    co_await server->async_connect(target, asio::redirect_error(asio::use_awaitable, error));
    if (error) continue;  // the client's connection goes with its socket
    // Without this, the system could hold back small packets and add a delay of its own to the one
    // asked for.
    client->set_option(tcp::no_delay(true), error);
    server->set_option(tcp::no_delay(true), error);
    const auto executor = acceptor.get_executor();
    // Shared ownership keeps legs and sockets alive until the last coroutine using them ends,
    // since Accept moves on to the next client at once.
    auto up = std::make_shared<Leg>(executor);
    auto down = std::make_shared<Leg>(executor);
    asio::co_spawn(executor, Read(client, up, delay), asio::detached);
    asio::co_spawn(executor, Write(server, up, toServer), asio::detached);
    asio::co_spawn(executor, Read(server, down, delay), asio::detached);
    asio::co_spawn(executor, Write(client, down, toClient), asio::detached);
  }
}

}  // namespace

DelayProxy::DelayProxy(unsigned short targetPort, std::chrono::milliseconds delayEachWay)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      targetPort_(targetPort),
      delay_(delayEachWay) {
  // Binding to port 0 lets the system pick a free port, so the real number is known only now.
  port_ = acceptor_.local_endpoint().port();
  asio::co_spawn(io_,
                 Accept(acceptor_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), targetPort_),
                        delay_, bytesToClient_, bytesToServer_),
                 asio::detached);
  // The accept coroutine is spawned first because run() returns at once when it has no work.
  thread_ = std::thread([this] { io_.run(); });
}

DelayProxy::~DelayProxy() {
  // The coroutines hold references to the acceptor and the counters, so the thread must be stopped
  // and joined before the members go.
  io_.stop();
  thread_.join();
}

}  // namespace lexomar::test
