// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection_limits.h"

namespace lexomar {

ConnectionLimits::ConnectionLimits(std::size_t perAddress, std::size_t total)
    : counts_(std::make_shared<Counts>()) {
  counts_->perAddress = perAddress;
  counts_->most = total;
}

std::shared_ptr<void> ConnectionLimits::take(const std::string& address) {
  Counts& counts = *counts_;
  const auto found = counts.byAddress.find(address);
  const std::size_t fromAddress = found == counts.byAddress.end() ? 0 : found->second;
  if (counts.total >= counts.most || fromAddress >= counts.perAddress) return nullptr;
  ++counts.byAddress[address];
  ++counts.total;
  // The slot points at the counts only to be something; its deleter gives the place back.
  return std::shared_ptr<void>(counts_.get(), [counts = counts_, address](void*) {
    --counts->total;
    const auto slot = counts->byAddress.find(address);
    if (slot != counts->byAddress.end() && --slot->second == 0) counts->byAddress.erase(slot);
  });
}

}  // namespace lexomar
