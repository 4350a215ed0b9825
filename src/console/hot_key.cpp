// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/hot_key.h"

namespace lexomar {

void HotKey::reset() {
  trapped_.reset();
  handler_ = nullptr;
  pressNoted_ = false;
  heldOff_ = false;
}

bool HotKey::take(const Key& key) {
  if (!trapped_ || key != *trapped_) return false;
  if (live()) pressNoted_ = true;
  return true;
}

void HotKey::checkPoint() {
  if (!pressNoted_) return;
  pressNoted_ = false;
  if (!live()) return;
  heldOff_ = true;
  throw Press{};
}

void HotKey::run(Key key, std::function<void()> handler, const std::function<void()>& body) {
  // However the run ends (returned, or unwound by an end, an error or a quit), the key is
  // disarmed: nothing the handler refers to is reached after this call.
  struct Disarm {
    HotKey& hotKey;
    ~Disarm() { hotKey.reset(); }
  } disarm{*this};
  reset();
  trapped_ = key;
  handler_ = std::move(handler);
  try {
    body();
    return;
  } catch (const Press&) {
  }
  // The handler is copied: a reset inside it must not destroy the function that runs.
  for (;;) {
    std::function<void()> running = handler_;
    if (!running) return;
    try {
      running();
      return;
    } catch (const Press&) {
    }
  }
}

}  // namespace lexomar
