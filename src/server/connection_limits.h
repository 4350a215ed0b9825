// SPDX-License-Identifier: GPL-3.0-or-later
// How many connections the server holds at once, from one address and from all: a client that
// opens connections without end takes its own share and no more.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace lexomar {

class ConnectionLimits {
 public:
  ConnectionLimits(std::size_t perAddress, std::size_t total);

  // A slot for one connection from `address`, given back when the last copy of it goes; nothing
  // when the address or the server is at its limit.
  std::shared_ptr<void> take(const std::string& address);
  // A trusted proxy's connection carries many students: it counts only in all at accept, and
  // each of its requests takes a place for the student's own address with takeForwarded.
  std::shared_ptr<void> takeProxied();
  std::shared_ptr<void> takeForwarded(const std::string& address);
  std::size_t open() const { return counts_->total; }
  std::size_t perAddress() const { return counts_->perAddress; }
  std::size_t total() const { return counts_->most; }

 private:
  struct Counts {
    std::size_t perAddress = 0;
    std::size_t most = 0;
    std::size_t total = 0;
    std::map<std::string, std::size_t> byAddress;
  };
  std::shared_ptr<void> take(const std::string* address, bool inAll);

  // Shared with the slots, which may outlive this object in handlers not yet run.
  std::shared_ptr<Counts> counts_;
};

}  // namespace lexomar
