// SPDX-License-Identifier: GPL-3.0-or-later
// The hot key: a trapped key bound to a handler never reaches a poll or a line input. A press is
// noted and acted on at the next check point; acting on it abandons whatever runs, unwinding to
// run(), which enters the handler in its place. While the handler runs the key is held off:
// presses do nothing. The drill's handler returns only when the teacher runs the drill again;
// run() then returns as well, and the key goes with it.
#pragma once

#include <functional>
#include <optional>

#include "console/key.h"

namespace lexomar {

class HotKey {
 public:
  // No trap, no binding, nothing noted, nothing held off.
  void reset();

  // Offers a key from the keyboard. True if the hot key takes it (noted, or dropped while held
  // off); false if it is an ordinary key.
  bool take(const Key& key);

  // A check point: a noted press on a live hot key unwinds to run() and enters the handler.
  void checkPoint();

  // Traps `key`, binds it to `handler` and runs `body`; trap and binding last exactly as long as
  // this call, so no press can be acted on outside it. Each press acted on at a check point, in
  // the body or in the handler itself once the key is live again, abandons what runs and enters
  // the handler from its start.
  void run(Key key, std::function<void()> handler, const std::function<void()>& body);

  bool live() const { return handler_ && !heldOff_; }

 private:
  struct Press {};  // unwinds to run(); never caught anywhere else

  std::optional<Key> trapped_;
  std::function<void()> handler_;
  bool pressNoted_ = false;
  bool heldOff_ = false;
};

}  // namespace lexomar
