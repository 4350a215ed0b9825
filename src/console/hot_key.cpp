#include "console/hot_key.h"

namespace lexomar {

void HotKey::reset() {
  trapped_.reset();
  handler_ = nullptr;
  pressNoted_ = false;
  heldOff_ = false;
}

void HotKey::enableTrap(Key key) { trapped_ = key; }

void HotKey::bind(std::function<void()> handler) { handler_ = std::move(handler); }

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

void HotKey::run(const std::function<void()>& body) {
  try {
    body();
    return;
  } catch (const Press&) {
  }
  // The handler is copied: a reset inside it must not destroy the function that runs.
  for (;;) {
    std::function<void()> handler = handler_;
    if (!handler) return;
    try {
      handler();
      heldOff_ = false;  // held off only while the handler runs
      return;
    } catch (const Press&) {
    }
  }
}

}  // namespace lexomar
