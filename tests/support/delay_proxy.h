// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP relay on 127.0.0.1 that stands for a slow network between a student's page and the
// server: every byte is held back `delayEachWay` in each direction, in order, and the bytes are
// counted each way, as they would cross a school's Wi-Fi. It runs on a thread of its own and
// stops with the object. The tests and the benchmarks both use it; it needs nothing of the test
// framework.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <thread>

namespace lexomar::test {

class DelayProxy {
 public:
  // Listens on a free port of 127.0.0.1 and relays every connection to 127.0.0.1:`targetPort`.
  DelayProxy(unsigned short targetPort, std::chrono::milliseconds delayEachWay);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  unsigned short port() const { return port_; }
  // What has been handed on so far, over all connections: to the client, and to the server.
  std::uint64_t bytesToClient() const { return bytesToClient_.load(); }
  std::uint64_t bytesToServer() const { return bytesToServer_.load(); }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short targetPort_;
  std::chrono::milliseconds delay_;
  unsigned short port_ = 0;
  std::atomic<std::uint64_t> bytesToClient_{0};
  std::atomic<std::uint64_t> bytesToServer_{0};
  std::thread thread_;
};

}  // namespace lexomar::test
