// SPDX-License-Identifier: GPL-3.0-or-later
// The bell of the window: a short tone near 800 Hz through SDL audio. The audio device is opened
// for the tone and closed when it has been played, so that no audio thread runs while the drill
// waits; where no audio device can be opened the bell is silent and nothing fails.
#pragma once

#include <cstdint>

#include "console/frontend.h"

namespace lexomar {

inline constexpr int kBellFrequencyHz = 800;
inline constexpr int kBellLengthMs = 150;

class ToneBell {
 public:
  ToneBell() = default;
  ToneBell(const ToneBell&) = delete;
  ToneBell& operator=(const ToneBell&) = delete;
  ~ToneBell();

  // Starts the tone at `now`; a tone already playing is started again.
  void ring(Counts now);
  // Closes the device once the tone is over; call it while waiting.
  void service(Counts now);
  // While a tone plays, the wait should wake when it is over, so that the device gets closed.
  bool playing() const { return device_ != 0; }
  Counts closeAt() const { return closeAt_; }
  // Whether the last ring reached an audio device.
  bool heard() const { return heard_; }

 private:
  void close();

  bool audioTried_ = false;
  bool audioAvailable_ = false;
  std::uint32_t device_ = 0;  // SDL's audio device number; 0 for none
  Counts closeAt_ = 0;
  bool heard_ = false;
};

}  // namespace lexomar
