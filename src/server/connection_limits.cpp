// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection_limits.h"

#include <optional>

namespace lexomar {

// Counts open connections and hands out slots that give their places back when the last copy goes.
// The three public ways in share one private take(), which differs by whether an address and the
// total are counted. The counts have no lock, so taking and releasing slots must not overlap
// between threads.
ConnectionLimits::ConnectionLimits(std::size_t perAddress, std::size_t total)
    : counts_(std::make_shared<Counts>()) {
  counts_->perAddress = perAddress;
  counts_->most = total;
}

std::shared_ptr<void> ConnectionLimits::take(const std::string& address) {
  return take(&address, true);
}

std::shared_ptr<void> ConnectionLimits::takeProxied() {
  return take(nullptr, true);
}

std::shared_ptr<void> ConnectionLimits::takeForwarded(const std::string& address) {
  return take(&address, false);
}

std::shared_ptr<void> ConnectionLimits::take(const std::string* address, bool inAll) {
  Counts& counts = *counts_;
  // Both limits are checked before either count rises, so a refusal changes nothing. With
  // perAddress 2, a third take finds 2 >= 2 and gets null.
  if (inAll && counts.total >= counts.most) return nullptr;
  if (address) {
    const auto found = counts.byAddress.find(*address);
    const std::size_t fromAddress = found == counts.byAddress.end() ? 0 : found->second;
    if (fromAddress >= counts.perAddress) return nullptr;
    ++counts.byAddress[*address];
  }
  if (inAll) ++counts.total;
  // The slot points at the counts only to be something; its deleter gives the place back.
  const std::optional<std::string> counted = address ? std::optional(*address) : std::nullopt;
  return std::shared_ptr<void>(counts_.get(), [counts = counts_, counted, inAll](void*) {
    if (inAll) --counts->total;
    if (!counted) return;
    const auto slot = counts->byAddress.find(*counted);
    // An address leaves the map with its last slot, so the map holds only addresses with open
    // slots.
    if (slot != counts->byAddress.end() && --slot->second == 0) counts->byAddress.erase(slot);
  });
}

}  // namespace lexomar
